/*
 * Keeps one process-wide path in a function-local static, built on first use, so code running
 * before main can already use it; nothing here checks that the folder exists.
 */
#include "platform/io/assets_directory.h"

#ifndef DINOSIM_ASSETS_DIR
#define DINOSIM_ASSETS_DIR "assets"
#endif

namespace dinosim {

namespace {

std::filesystem::path& Current() {
    static std::filesystem::path directory = DINOSIM_ASSETS_DIR;
    return directory;
}

}  // namespace

std::filesystem::path AssetsDirectory() {
    return Current();
}

void SetAssetsDirectory(const std::filesystem::path& directory) {
    Current() = directory;
}

void ResetAssetsDirectory() {
    Current() = DINOSIM_ASSETS_DIR;
}

}  // namespace dinosim
