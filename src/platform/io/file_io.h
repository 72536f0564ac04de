#pragma once
// Durable file operations under every file the game reads and writes (input_file.h and
// output_file.h build the game's messages on top). Whole-file reads of regular files only,
// bounded in size, that never block on a FIFO or follow into directories; and an atomic
// replace (uniquely named temp file in the same directory, fsync, rename, fsync of the
// directory) so a crash or kill at any moment leaves either the old file or the new one on
// disk, never a mix. Errors come back as text; nothing here throws or logs.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace dinosim::file_io {

// The folder `file` is in ("." for a bare file name).
std::filesystem::path DirectoryOf(const std::filesystem::path& file);

// For messages: what a path that is not a regular file is instead ("is a directory, not a
// file"), from its stat mode; and a size in bytes, KiB or MiB.
std::string KindOfNonRegular(unsigned mode);
std::string SizeText(std::uintmax_t bytes);

enum class ReadStatus { Ok, Missing, Failed };

// Reads the regular file at `file` into `contents`. Missing means nothing is there yet;
// Failed (with `problem` set) covers directories, devices, FIFOs, permissions, read errors and
// files larger than `maxBytes`.
ReadStatus ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes,
                         std::string& contents, std::string& problem);

// Replaces `file` with `contents` atomically and durably. On failure the previous file is
// untouched, the temp file is removed and `error` says what went wrong.
enum class FileAccess {
    Private,  // only the user (stored preferences)
    Shared,   // as any new file of the user's (umask), or as the file it replaces
};

// Whether the write waits for the disk. Content the game can make again (a cache whose reader
// checks what it reads) need not: after a power loss it may read back damaged, never half old
// and half new while the system runs.
enum class FileSync {
    Durable,   // the file and its folder are synced before the write returns
    Unsynced,  // the rename is atomic, but the disk catches up in its own time
};

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::string& error, FileAccess access = FileAccess::Private,
                         FileSync sync = FileSync::Durable);

// Temp files of WriteFileAtomically are named `<file name><TempSuffix()><6 random>`; one only
// outlives its write when the writer was killed before the rename. No other file is ever
// created, truncated or removed by a write.
std::string_view TempSuffix();

// Removes the temp files a killed writer left next to `file`. Returns how many were removed.
int RemoveStaleTempFiles(const std::filesystem::path& file);

enum class RenameStatus { Ok, TargetExists, Failed };

// Renames `from` to `to` only when `to` does not exist yet (files or directories).
RenameStatus RenameWithoutReplacing(const std::filesystem::path& from,
                                    const std::filesystem::path& to, std::string& error);

// True when both paths name one existing file (links followed), or neither exists yet and
// both resolve to the same place.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Flushes the directory entry changes (renames, new files) of `directory` to disk.
bool SyncDirectory(const std::filesystem::path& directory, std::string& error);

}  // namespace dinosim::file_io
