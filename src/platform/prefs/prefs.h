#pragma once
// The engine's one preferences registry: the process-wide PreferenceStore the game reads and
// writes its player preferences through (it is global state on purpose, like the engine log).
// The app calls Initialise once at start-up with the data directory (DefaultDataDirectory() or
// the `--data-dir` given on the command line). Before that, Instance() is an in-memory store
// whose Save() fails. Main thread only.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/prefs/preference_store.h"

namespace dinosim::Prefs {

inline constexpr const char* kFileName = "prefs.json";

// Creates `dataDirectory` if missing and opens `dataDirectory/prefs.json` as the registry's
// store, replacing the previous one (unsaved values are dropped). Returns false when the
// directory cannot be created or the file was unusable and moved aside; the store then starts
// from defaults either way.
bool Initialise(const std::filesystem::path& dataDirectory);

PreferenceStore& Instance();

inline void SetInt(std::string_view key, int value) {
    Instance().SetInt(key, value);
}
inline int GetInt(std::string_view key, int defaultValue = 0) {
    return Instance().GetInt(key, defaultValue);
}
inline void SetFloat(std::string_view key, float value) {
    Instance().SetFloat(key, value);
}
inline float GetFloat(std::string_view key, float defaultValue = 0.0f) {
    return Instance().GetFloat(key, defaultValue);
}
inline void SetString(std::string_view key, std::string_view value) {
    Instance().SetString(key, value);
}
inline std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
    return Instance().GetString(key, defaultValue);
}
inline bool HasKey(std::string_view key) {
    return Instance().HasKey(key);
}
inline void DeleteKey(std::string_view key) {
    Instance().DeleteKey(key);
}
inline void DeleteAll() {
    Instance().DeleteAll();
}
inline bool Save() {
    return Instance().Save();
}

}  // namespace dinosim::Prefs
