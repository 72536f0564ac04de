/*
 * Gathers mapping files from two environment variables and from the data directory or its parent,
 * then hands them to SDL in that order and returns how many mappings were added.
 */
#include "platform/input/controller_mappings.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/log.h"

namespace dinosim {

namespace {

bool IsFile(const std::filesystem::path& path) {
    // With an error code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

int LoadFile(const std::filesystem::path& path) {
    const int added = SDL_GameControllerAddMappingsFromFile(path.string().c_str());
    if (added < 0) {
        Log::Warning("Input: cannot read controller mappings '" + path.string() +
                     "': " + SDL_GetError());
        // Returns 0 rather than SDL's negative result, which would lower the caller's total.
        return 0;
    }
    Log::Info("Input: " + std::to_string(added) + " controller mapping(s) from '" + path.string() +
              "'");
    return added;
}

}  // namespace

int LoadControllerMappings(const std::filesystem::path& dataDirectory) {
    std::vector<std::filesystem::path> files;
    if (const char* named = std::getenv("SDL_GAMECONTROLLERCONFIG_FILE"); named && *named) {
        files.emplace_back(named);
    }
    // SDL's own use of this variable is for mapping text, so it is taken only when it names a
    // file.
    if (const char* config = std::getenv("SDL_GAMECONTROLLERCONFIG"); config && IsFile(config)) {
        files.emplace_back(config);
    }
    for (const std::filesystem::path& dir : {dataDirectory, dataDirectory.parent_path()}) {
        if (dir.empty()) continue;
        if (IsFile(dir / kControllerMappingFile)) {
            files.push_back(dir / kControllerMappingFile);
            // The data directory's file wins over its parent's.
            break;
        }
    }
    int added = 0;
    for (const std::filesystem::path& file : files) added += LoadFile(file);
    return added;
}

}  // namespace dinosim
