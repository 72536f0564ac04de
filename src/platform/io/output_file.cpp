/*
 * Vets a path and then writes to it, carrying each obstacle as a text in which empty means none
 * was found. The tests run from the target to its folder and stop at the first that objects, so a
 * later one can rely on those before it. CheckOutputFile ends with a trial file and
 * WriteOutputFile with the real write; both pass a problem to Fail, which builds the caller's
 * message.
 */
#include "platform/io/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/io/file_io.h"
#include "platform/io/printable.h"

namespace dinosim {

namespace {

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

// Empty when the target itself may be written over (missing, or a regular file).
std::string ProblemWithTarget(const std::filesystem::path& file) {
    // A path ending in a slash, such as "runs/", has no filename and is turned down here.
    if (file.empty() || !file.has_filename()) return "names a folder, not a file";
    struct stat info {};
    // lstat looks at a symbolic link itself, so a link is refused by its kind instead of being
    // followed.
    if (::lstat(file.c_str(), &info) == 0) {
        return S_ISREG(info.st_mode) ? std::string() : file_io::KindOfNonRegular(info.st_mode);
    }
    // A missing parent folder also gives ENOENT; ProblemWithFolder, run next, reports it.
    if (errno == ENOENT) return {};
    if (errno == ENOTDIR) return "a folder on its path is a file";
    return ErrnoText(errno);
}

std::string ProblemWithFolder(const std::filesystem::path& folder) {
    struct stat info {};
    // Unlike the target, the folder may be reached through a symbolic link, which stat follows.
    if (::stat(folder.c_str(), &info) != 0) {
        if (errno == ENOENT) return "its folder " + Quoted(folder.string()) + " does not exist";
        if (errno == ENOTDIR) return "a folder on its path is a file";
        return "its folder " + Quoted(folder.string()) + ": " + ErrnoText(errno);
    }
    if (!S_ISDIR(info.st_mode)) return Quoted(folder.string()) + " is not a folder";
    return {};
}

// Creating (and removing) a uniquely named file is the only sure test that the write will be
// allowed: permissions, read-only mounts and ACLs all have their say.
std::string ProblemCreatingIn(const std::filesystem::path& file) {
    std::string pattern = file.string();
    // mkostemp needs the six X's at the very end and overwrites them in place, so pattern then
    // holds the real name for unlink.
    pattern.append(file_io::TempSuffix());
    pattern.append("XXXXXX");
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return "cannot create a file in " + Quoted(file_io::DirectoryOf(file).string()) + ": " +
               ErrnoText(errno);
    }
    ::close(fd);
    ::unlink(pattern.c_str());
    return {};
}

bool Fail(const std::filesystem::path& file, std::string_view what, const std::string& problem,
          std::string& error) {
    error = "cannot write " + std::string(what) + " " + Quoted(file.string()) + ": " + problem;
    return false;
}

}  // namespace

bool CheckOutputFile(const std::filesystem::path& file, std::string_view what, std::string& error) {
    std::string problem = ProblemWithTarget(file);
    if (problem.empty()) problem = ProblemWithFolder(file_io::DirectoryOf(file));
    if (problem.empty()) problem = ProblemCreatingIn(file);
    // Fail returns false, and error is left as it was on success.
    return problem.empty() || Fail(file, what, problem, error);
}

bool WriteOutputFile(const std::filesystem::path& file, std::string_view contents,
                     std::string_view what, std::string& error) {
    std::string problem = ProblemWithTarget(file);
    if (problem.empty()) problem = ProblemWithFolder(file_io::DirectoryOf(file));
    if (problem.empty() &&
        !file_io::WriteFileAtomically(file, contents, problem, file_io::FileAccess::Shared)) {
        // An empty problem reads as success below, so a failed write that gave no reason needs a
        // text here.
        if (problem.empty()) problem = "write failed";
    }
    return problem.empty() || Fail(file, what, problem, error);
}

}  // namespace dinosim
