/*
 * Picks the data directory by trying sources in turn: XDG_DATA_HOME, the home directory, then a
 * name relative to the working directory. An empty path is how the helpers tell the next step that
 * a source gave nothing usable.
 */
#include "platform/prefs/data_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/core/log.h"

namespace dinosim {

namespace {

std::filesystem::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    std::filesystem::path path(value);
    // A relative value is treated like an unset one, so the caller moves on to its next source.
    return path.is_absolute() ? path : std::filesystem::path();
}

// HOME is normally set; a service account started without it still has a passwd entry.
std::filesystem::path HomeDirectory() {
    std::filesystem::path home = AbsoluteFromEnvironment("HOME");
    if (!home.empty()) return home;
    std::vector<char> buffer(16 * 1024);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives result 0 with `found` null, so both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

std::filesystem::path DefaultDataDirectory() {
    const std::filesystem::path xdgDataHome = AbsoluteFromEnvironment("XDG_DATA_HOME");
    if (!xdgDataHome.empty()) return xdgDataHome / "dinosim";
    const std::filesystem::path home = HomeDirectory();
    if (!home.empty()) return home / ".local" / "share" / "dinosim";
    Log::Warning("no home directory found; keeping the game's data in ./dinosim-data");
    return "dinosim-data";
}

}  // namespace dinosim
