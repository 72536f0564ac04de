#pragma once
// Where the game's authored data lives (species, controller families and whatever else is
// read from assets/). The default is the source tree's assets/ folder the game was built
// from; `--assets DIR` points a run at another copy, for modders and for tests of broken
// content. Set once at start-up, before any content is read; main thread only.

#include <filesystem>

namespace dinosim {

std::filesystem::path AssetsDirectory();
void SetAssetsDirectory(const std::filesystem::path& directory);
// Back to the built-in default.
void ResetAssetsDirectory();

}  // namespace dinosim
