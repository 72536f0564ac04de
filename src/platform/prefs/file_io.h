#pragma once
// Durable file operations behind the preferences file. Whole-file reads that never block or
// follow into directories, and an atomic replace (temp file in the same directory, fsync,
// rename, fsync of the directory) so a crash or kill at any moment leaves either the old file
// or the new one on disk, never a mix. Errors come back as text; nothing here throws or logs.

#include <filesystem>
#include <string>
#include <string_view>

namespace dinosim::prefs_io {

enum class ReadStatus { Ok, Missing, Failed };

// Reads the regular file at `file` into `contents`. Missing means nothing is there yet;
// Failed (with `problem` set) covers directories, devices, permissions and read errors.
ReadStatus ReadWholeFile(const std::filesystem::path& file, std::string& contents,
                         std::string& problem);

// Replaces `file` with `contents` atomically and durably. On failure the previous file is
// untouched, the temp file is removed and `error` says what went wrong.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::string& error);

// Temp files of WriteFileAtomically are named `<file name><TempSuffix()><random>`; one only
// outlives its write when the writer was killed before the rename.
std::string_view TempSuffix();

// Removes the temp files a killed writer left next to `file`. Returns how many were removed.
int RemoveStaleTempFiles(const std::filesystem::path& file);

enum class RenameStatus { Ok, TargetExists, Failed };

// Renames `from` to `to` only when `to` does not exist yet (files or directories).
RenameStatus RenameWithoutReplacing(const std::filesystem::path& from,
                                    const std::filesystem::path& to, std::string& error);

// Flushes the directory entry changes (renames, new files) of `directory` to disk.
bool SyncDirectory(const std::filesystem::path& directory, std::string& error);

}  // namespace dinosim::prefs_io
