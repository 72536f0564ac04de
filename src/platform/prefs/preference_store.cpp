/*
 * Keeps the preferences in a map and carries them between memory and one file. Open empties the
 * store, then loads; a file it cannot use is renamed aside, and if the rename fails the reason
 * stays in unmovedProblem_. Save tries that rename again before it writes, and gives up while the
 * bad file is still in place. Setters go through Set and typed getters through Find, and both
 * touch memory only.
 */
#include "platform/prefs/preference_store.h"

#include <ctime>

#include "platform/core/log.h"
#include "platform/io/file_io.h"
#include "platform/io/input_file.h"

namespace dinosim {

namespace {

// The stamp has no colons or spaces, and its fixed-width fields, largest unit first, make names
// sort by time.
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// Moves `file` to the first free `<file>.corrupt-<stamp>[-N]`: an earlier moved-aside copy is
// never replaced.
bool MoveToFreeAsideName(const std::filesystem::path& file, std::filesystem::path& aside,
                         std::string& error) {
    // The stamp is taken once, so all attempts share it: first the bare name, then -2, -3 and so
    // on up to -1000.
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        switch (file_io::RenameWithoutReplacing(file, aside, error)) {
            case file_io::RenameStatus::Ok:
                return true;
            case file_io::RenameStatus::TargetExists:
                // Continues the for loop, not the switch, and so tries the next number.
                continue;
            case file_io::RenameStatus::Failed:
                return false;
        }
    }
    error = "every name for the moved-aside copy is taken";
    return false;
}

// Does not follow links, so a dangling symlink counts as present. A status error other than "not
// found" also counts as present, which makes the caller attempt the move rather than assume the
// path is free.
bool PathExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() !=
           std::filesystem::file_type::not_found;
}

}  // namespace

bool PreferenceStore::Open(const std::filesystem::path& file) {
    // Set before reading, so that a later Save has its target even when this load fails.
    file_ = file;
    entries_.clear();
    // A problem noted for the previously opened file must not block saves to this one.
    unmovedProblem_.clear();

    if (const int removed = file_io::RemoveStaleTempFiles(file_); removed > 0) {
        Log::Info("preferences: removed " + std::to_string(removed) +
                  " unfinished temp file(s) next to " + Quoted(file_));
    }
    std::string text;
    std::string problem;
    switch (file_io::ReadWholeFile(file_, InputSizeLimit(InputKind::Preferences), text, problem)) {
        case file_io::ReadStatus::Missing:
            return true;
        case file_io::ReadStatus::Failed:
            MoveAside(problem);
            return false;
        case file_io::ReadStatus::Ok:
            break;
    }
    // On failure the decoder leaves entries_ empty, so there is nothing to undo here.
    if (!DecodePreferences(text, entries_, problem)) {
        MoveAside(problem);
        return false;
    }
    return true;
}

void PreferenceStore::MoveAside(const std::string& problem) {
    std::filesystem::path aside;
    std::string error;
    if (MoveToFreeAsideName(file_, aside, error)) {
        std::string syncError;
        file_io::SyncDirectory(aside.parent_path(), syncError);  // best effort: copy is kept
        Log::Warning("preferences: " + Quoted(file_) + " is unusable (" + problem +
                     "); moved it aside to " + Quoted(aside) + " and starting from defaults");
        return;
    }
    Log::Error("preferences: " + Quoted(file_) + " is unusable (" + problem +
               ") and could not be moved aside (" + error +
               "); starting from defaults and not saving over it");
    // Doubles as a flag: while this text is not empty, Save has to get the file out of the way
    // first.
    unmovedProblem_ = problem;
}

// Returns true when no unusable file stands in the way of a save.
bool PreferenceStore::RetryMoveAside() {
    if (unmovedProblem_.empty()) return true;
    // The file may have been removed by hand since Open; then there is nothing left to protect.
    if (!PathExists(file_)) {
        unmovedProblem_.clear();
        return true;
    }
    std::filesystem::path aside;
    std::string error;
    if (!MoveToFreeAsideName(file_, aside, error)) {
        Log::Error("preferences: cannot save " + Quoted(file_) +
                   ": the unusable file there still cannot be moved aside (" + error + ")");
        return false;
    }
    Log::Warning("preferences: " + Quoted(file_) + " is unusable (" + unmovedProblem_ +
                 "); moved it aside to " + Quoted(aside));
    unmovedProblem_.clear();
    return true;
}

bool PreferenceStore::Save() {
    if (file_.empty()) {
        Log::Error("preferences: cannot save, no preferences file was opened");
        return false;
    }
    // Has to precede the write, which would replace the unusable file.
    if (!RetryMoveAside()) return false;

    const std::filesystem::path directory = file_.parent_path();
    // A bare file name has an empty parent path, and there is no directory to create.
    if (!directory.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(directory, ec);
        // The error code is tested, not the return value, which is also false when the directory
        // already exists.
        if (ec) {
            Log::Error("preferences: cannot save " + Quoted(file_) + ": cannot create directory " +
                       Quoted(directory) + " (" + ec.message() + ")");
            return false;
        }
    }
    std::string error;
    if (!file_io::WriteFileAtomically(file_, EncodePreferences(entries_), error)) {
        Log::Error("preferences: cannot save " + Quoted(file_) + ": " + error);
        return false;
    }
    return true;
}

void PreferenceStore::Set(std::string_view key, PreferenceValue value) {
    // Checked here for all setters: the encoder would replace the bad bytes, and after a reload
    // the value would no longer be found under its key.
    if (!IsValidUtf8(key)) {
        Log::Error("preferences: ignored a value for a key that is not valid UTF-8");
        return;
    }
    // The map's transparent comparison looks up a string_view directly, so a std::string key is
    // built only for a new entry.
    const auto found = entries_.find(key);
    if (found != entries_.end()) {
        found->second = std::move(value);
    } else {
        entries_.emplace(std::string(key), std::move(value));
    }
}

// Gives null both for a missing key and for a value of another type, so GetFloat on a stored int
// returns the default. The pointer leads into the map and holds only until the entry changes; the
// getters copy from it at once.
template <typename T>
const T* PreferenceStore::Find(std::string_view key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : std::get_if<T>(&found->second);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const int* value = Find<int>(key);
    return value ? *value : defaultValue;
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    if (!IsValidUtf8(value)) {
        Log::Warning("preferences: the string for key '" + ToValidUtf8(key) +
                     "' is not valid UTF-8; its invalid bytes were replaced");
        Set(key, ToValidUtf8(value));
        return;
    }
    // The string is built explicitly because a string_view does not convert to PreferenceValue by
    // itself.
    Set(key, std::string(value));
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return entries_.contains(key);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    // Found first and erased by iterator, which spares building a std::string from the key.
    const auto found = entries_.find(key);
    if (found != entries_.end()) entries_.erase(found);
}

// The file keeps its old entries until the next Save.
void PreferenceStore::DeleteAll() {
    entries_.clear();
}

}  // namespace dinosim
