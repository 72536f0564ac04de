#pragma once
// Runs a piece of a test against a full or a read-only disk: a child process mounts a tiny
// tmpfs over a folder in a mount namespace of its own (nothing outside the child sees it),
// fills it up or makes it read-only, and runs the action there. Machines that do not let a test
// make such a mount (no root and no user namespaces) get no result, and the test skips.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dinosim::test {

enum class DiskState { Full, ReadOnly };

namespace full_disk_detail {

constexpr int kCannotSetUp = 77;

inline bool WriteText(const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// A mount namespace of our own; without root, inside a user namespace that maps us to root.
inline bool EnterPrivateMountNamespace() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0) return false;
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        WriteText("/proc/self/setgroups", "deny");
        if (!WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n")) return false;
        if (!WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) return false;
    }
    // Mounts made from here on stay in this namespace.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

inline bool FillUp(const std::filesystem::path& folder) {
    const std::string filler = (folder / "filler").string();
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

inline bool MountDisk(DiskState state, const std::filesystem::path& folder) {
    const unsigned long flags = state == DiskState::ReadOnly ? MS_RDONLY : 0;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", flags, "size=64k") != 0) return false;
    return state != DiskState::Full || FillUp(folder);
}

}  // namespace full_disk_detail

// The action's return value (its exit status in the child), or nullopt when the disk could
// not be set up.
inline std::optional<int> RunOnDisk(DiskState state, const std::filesystem::path& folder,
                                    const std::function<int()>& action) {
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        if (!full_disk_detail::EnterPrivateMountNamespace() ||
            !full_disk_detail::MountDisk(state, folder))
            ::_exit(full_disk_detail::kCannotSetUp);
        ::_exit(action());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) == full_disk_detail::kCannotSetUp)
        return std::nullopt;
    return WEXITSTATUS(status);
}

}  // namespace dinosim::test
