#include "platform/io/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <vector>

namespace dinosim::file_io {

namespace {

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

// Closes a descriptor on every exit path; Close() reports the error of an explicit close.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes, std::string& error) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            error = "write failed: " + ErrnoText(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The file being replaced keeps its permissions; a new one gets 0666 less the umask.
mode_t SharedMode(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::filesystem::path DirectoryOf(const std::filesystem::path& file) {
    std::filesystem::path directory = file.parent_path();
    return directory.empty() ? std::filesystem::path(".") : directory;
}

std::string KindOfNonRegular(unsigned mode) {
    if (S_ISDIR(mode)) return "is a directory, not a file";
    if (S_ISLNK(mode)) return "is a symbolic link, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO (named pipe), not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    return "is not a regular file";
}

std::string SizeText(std::uintmax_t bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) {
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    }
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

ReadStatus ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes,
                         std::string& contents, std::string& problem) {
    contents.clear();
    // O_NONBLOCK keeps a FIFO planted at the path from hanging the game; regular files
    // ignore it.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0) {
        // ENOTDIR: a folder on the way is a file, so there is no preferences file either.
        if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
        problem = "cannot open: " + ErrnoText(errno);
        return ReadStatus::Failed;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        problem = "cannot stat: " + ErrnoText(errno);
        return ReadStatus::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = KindOfNonRegular(info.st_mode);
        return ReadStatus::Failed;
    }
    const auto tooLarge = [&] {
        problem = "is larger than " + SizeText(maxBytes) + ", too large for this kind of file";
        return ReadStatus::Failed;
    };
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();
    // Room for what stat said at once: a large file is not copied again at every growth.
    contents.reserve(static_cast<std::size_t>(info.st_size));
    // The size can change while reading (a file still being written): the limit holds for
    // what is read, not for what stat said.
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            problem = "read failed: " + ErrnoText(errno);
            return ReadStatus::Failed;
        }
        if (got == 0) break;
        if (contents.size() + static_cast<size_t>(got) > maxBytes) return tooLarge();
        contents.append(buffer.data(), static_cast<size_t>(got));
    }
    return ReadStatus::Ok;
}

std::string_view TempSuffix() {
    return ".tmp-";
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::string& error, FileAccess access, FileSync sync) {
    // The temp file lives next to the target so the rename stays within one filesystem.
    std::string pattern = file.string();
    pattern.append(TempSuffix());
    pattern.append("XXXXXX");
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        error =
            "cannot create temp file in '" + DirectoryOf(file).string() + "': " + ErrnoText(errno);
        return false;
    }
    const std::string tempPath = pattern;
    auto fail = [&](std::string message) {
        ::unlink(tempPath.c_str());
        error = std::move(message);
        return false;
    };

    // mkostemp makes the file private; a shared one gets the mode a plain create would.
    if (access == FileAccess::Shared && ::fchmod(fd.Get(), SharedMode(file)) != 0) {
        return fail("cannot set the file's permissions: " + ErrnoText(errno));
    }
    std::string writeError;
    if (!WriteAll(fd.Get(), contents, writeError)) return fail(writeError);
    const bool durable = sync == FileSync::Durable;
    if (durable && ::fsync(fd.Get()) != 0) return fail("fsync failed: " + ErrnoText(errno));
    if (!fd.Close()) return fail("close failed: " + ErrnoText(errno));
    if (::rename(tempPath.c_str(), file.c_str()) != 0) {
        return fail("cannot rename temp file into place: " + ErrnoText(errno));
    }
    // Until the directory is synced the rename itself may not survive a power loss.
    return !durable || SyncDirectory(DirectoryOf(file), error);
}

int RemoveStaleTempFiles(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + std::string(TempSuffix());
    std::error_code ec;
    std::filesystem::directory_iterator it(DirectoryOf(file), ec);
    int removed = 0;
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

RenameStatus RenameWithoutReplacing(const std::filesystem::path& from,
                                    const std::filesystem::path& to, std::string& error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return RenameStatus::Ok;
    }
    if (errno == EEXIST) return RenameStatus::TargetExists;
    if (errno != EINVAL && errno != ENOSYS) {
        error = ErrnoText(errno);
        return RenameStatus::Failed;
    }
    // The filesystem cannot refuse to replace by itself: check first (one process owns the
    // data directory, so nothing appears in between).
    std::error_code ec;
    if (std::filesystem::symlink_status(to, ec).type() != std::filesystem::file_type::not_found) {
        return RenameStatus::TargetExists;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = ErrnoText(errno);
        return RenameStatus::Failed;
    }
    return RenameStatus::Ok;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat infoA {};
    struct stat infoB {};
    const bool hasA = ::stat(a.c_str(), &infoA) == 0;
    const bool hasB = ::stat(b.c_str(), &infoB) == 0;
    if (hasA && hasB) return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
    if (hasA || hasB) return false;
    std::error_code ecA;
    std::error_code ecB;
    const std::filesystem::path canonicalA = std::filesystem::weakly_canonical(a, ecA);
    const std::filesystem::path canonicalB = std::filesystem::weakly_canonical(b, ecB);
    return !ecA && !ecB && canonicalA == canonicalB;
}

bool SyncDirectory(const std::filesystem::path& directory, std::string& error) {
    FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0) {
        error =
            "cannot open directory '" + directory.string() + "' to sync it: " + ErrnoText(errno);
        return false;
    }
    // Some filesystems cannot sync a directory (EINVAL); their renames are as durable as
    // they get.
    if (::fsync(fd.Get()) != 0 && errno != EINVAL) {
        error = "fsync of directory '" + directory.string() + "' failed: " + ErrnoText(errno);
        return false;
    }
    return true;
}

}  // namespace dinosim::file_io
