#pragma once
// A persistent string-keyed store of ints, floats and strings: the player's preferences.
//
// A key holds one type at a time; setting it with another type replaces the value, and reading
// it as the wrong type returns the caller's default. Writes stay in memory until Save(), which
// replaces the file atomically (a kill at any moment leaves the old file or the new one).
// A corrupt or unreadable file is moved aside to `<file>.corrupt-<UTC time>` with a warning
// and the store starts from defaults; nothing is deleted. Nothing here throws; failures are
// logged on the engine log, naming the file. Main thread only.
//
// One game process owns the data directory: opening removes the temp files a killed writer
// left next to the file.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/prefs/preference_format.h"

namespace dinosim {

class PreferenceStore {
  public:
    // An empty store with no file: it works in memory and Save() fails until Open().
    PreferenceStore() = default;

    // Loads `file`, replacing whatever the store held. True when the stored preferences were
    // read or there is no file yet; false when the file was corrupt or unreadable (it was
    // moved aside and the store is empty).
    bool Open(const std::filesystem::path& file);
    const std::filesystem::path& File() const { return file_; }

    void SetInt(std::string_view key, int value);
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    // Strings are UTF-8; invalid bytes are stored as U+FFFD (with a warning).
    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every entry to the file, creating its directory if missing. False (with an error
    // on the log naming the file) when the write did not reach the disk; the previous file is
    // then left as it was and the values stay in memory.
    bool Save();

  private:
    void Set(std::string_view key, PreferenceValue value);
    template <typename T>
    const T* Find(std::string_view key) const;
    void MoveAside(const std::string& problem);
    bool RetryMoveAside();

    std::filesystem::path file_;
    PreferenceEntries entries_;
    // A bad file that could not be moved aside must never be overwritten by a save.
    std::string unmovedProblem_;
};

}  // namespace dinosim
