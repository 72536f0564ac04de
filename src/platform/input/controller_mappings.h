#pragma once
// Game controller mappings, loaded as SDL games do, so pads SDL does not know out of the box
// work: the file named by SDL_GAMECONTROLLERCONFIG_FILE, or by SDL_GAMECONTROLLERCONFIG when
// that names a file (otherwise SDL reads it as mapping text itself), then a
// "gamecontrollerdb.txt" in the data folder or beside it. Call once the game controller
// subsystem is up (a window is open). Returns the number of mappings added; a file that cannot
// be read is reported on the log with its name and skipped.

#include <filesystem>

namespace dinosim {

inline constexpr const char* kControllerMappingFile = "gamecontrollerdb.txt";

int LoadControllerMappings(const std::filesystem::path& dataDirectory);

}  // namespace dinosim
