/*
 * Holds the process-wide store and points it at its file.
 */
#include "platform/prefs/prefs.h"

#include <system_error>

#include "platform/core/log.h"

namespace dinosim::Prefs {

PreferenceStore& Instance() {
    // Built on the first call, so it does not depend on static initialisation order.
    static PreferenceStore store;
    return store;
}

bool Initialise(const std::filesystem::path& dataDirectory) {
    std::error_code ec;
    std::filesystem::create_directories(dataDirectory, ec);
    const bool directoryReady = !ec;
    if (!directoryReady) {
        Log::Error("preferences: cannot create data directory '" + dataDirectory.string() + "' (" +
                   ec.message() + ")");
    }
    // Opened even without the directory, so the store knows its path and Save can try to create it
    // again.
    const bool loaded = Instance().Open(dataDirectory / kFileName);
    return directoryReady && loaded;
}

}  // namespace dinosim::Prefs
