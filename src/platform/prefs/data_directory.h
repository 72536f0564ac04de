#pragma once
// Where the game keeps its per-user data files (preferences and the like).

#include <filesystem>

namespace dinosim {

// `$XDG_DATA_HOME/dinosim`, or `$HOME/.local/share/dinosim` when XDG_DATA_HOME is unset, empty
// or relative (the XDG rules say a relative value is invalid and must be ignored). The app's
// `--data-dir DIR` replaces this choice. Reads the environment on every call; creates nothing.
std::filesystem::path DefaultDataDirectory();

}  // namespace dinosim
