/*
 * Runs an action in a forked child that sees a small tmpfs mounted over the given folder, in a
 * state chosen by the caller, and hands back the child's exit code. The child first enters a
 * private mount namespace, then mounts and, for a full disk, fills the tmpfs, and only then calls
 * the action. The parent's view of the folder doesn't change, and the mount goes away with the
 * child's namespace. If any setup step fails, the caller gets nullopt instead of a code.
 */
#include "support/full_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace dinosim::test {

namespace {

// Reserved exit code: an action that returns 77 itself is also reported as nullopt.
constexpr int kCannotSetUp = 77;

bool WriteText(const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // One write call only, since the kernel takes an ID map in a single write; a short write
    // counts as failure.
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// A mount namespace of our own; without root, inside a user namespace that maps us to root.
bool EnterPrivateMountNamespace() {
    // Read before unshare: in a new user namespace without a map, these calls return the overflow
    // ID.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0) return false;
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        // Without root, the kernel refuses the gid_map write until setgroups is denied, so this
        // comes first.
        WriteText("/proc/self/setgroups", "deny");
        // For uid 1000 this writes "0 1000 1": ID 0 inside is 1000 outside, for a range of one ID.
        if (!WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n")) return false;
        if (!WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) return false;
    }
    // Mounts made from here on stay in this namespace.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool FillUp(const std::filesystem::path& folder) {
    const std::string filler = (folder / "filler").string();
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::vector<char> block(4096, 'x');
    // With 4 KiB pages the 64k tmpfs holds 16 blocks at most, so the loop soon ends on a failed
    // write.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // Taken before close, which may overwrite errno. Another error than ENOSPC means the disk
    // isn't known to be full.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

bool MountDisk(DiskState state, const std::filesystem::path& folder) {
    const unsigned long flags = state == DiskState::ReadOnly ? MS_RDONLY : 0;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", flags, "size=64k") != 0) return false;
    return state != DiskState::Full || FillUp(folder);
}

}  // namespace

std::optional<int> RunOnDisk(DiskState state, const std::filesystem::path& folder,
                             const std::function<int()>& action) {
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    // The child leaves through _exit, so it neither runs the exit handlers nor flushes the stdio
    // buffers it copied from the parent.
    if (child == 0) {
        if (!EnterPrivateMountNamespace() || !MountDisk(state, folder)) ::_exit(kCannotSetUp);
        ::_exit(action());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        // A signal may interrupt the wait; the child is still there, so wait again.
        if (errno != EINTR) return std::nullopt;
    }
    // A child killed by a signal gives nullopt too. An exit status keeps only the low 8 bits, so
    // an action's 256 would arrive as 0.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == kCannotSetUp) return std::nullopt;
    return WEXITSTATUS(status);
}

}  // namespace dinosim::test
