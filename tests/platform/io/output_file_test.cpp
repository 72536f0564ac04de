// Output files: written whole or not at all, never over something that is not a regular file,
// every refusal known before the run, and a full disk an error rather than an empty file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/io/output_file.h"
#include "support/full_disk.h"
#include "support/scratch_directory.h"

namespace dinosim {
namespace {

namespace fs = std::filesystem;

// Runs CheckOutputFile and WriteOutputFile against a scratch folder that holds ordinary files,
// look-alike names, links, a FIFO and small mounted disks. Contents and Put read and plant files
// with plain streams, so what a test sees doesn't depend on the code being tested. The disk tests
// pass a lambda to RunOnDisk and judge the number it returns, and are skipped when no disk could
// be mounted.
std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The unnamed stream is destroyed at the end of the statement, so the text is flushed and the file
// closed before the caller goes on.
void Put(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

class OutputFile : public ::testing::Test {
  protected:
    // Nothing but the names the test made itself: no temporary left behind.
    void ExpectNoTemporaries() {
        // The trailing dash matters: a file a test planted as out.json.tmp doesn't match this
        // prefix and isn't taken for a leftover.
        EXPECT_TRUE(dir_.NamesStartingWith("out.json.tmp-").empty());
        EXPECT_TRUE(dir_.NamesStartingWith("link.tmp-").empty());
    }
    test::ScratchDirectory dir_{"dinosim-output"};
};

TEST_F(OutputFile, WritesANewFileAndReplacesAnOldOne) {
    const fs::path out = dir_ / "out.json";
    std::string error;
    ASSERT_TRUE(CheckOutputFile(out, "report file", error)) << error;
    // New file permissions depend on the process umask, so it is fixed here and put back later:
    // 0666 under 022 leaves the 0644 expected below.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(WriteOutputFile(out, "first", "report file", error)) << error;
    EXPECT_EQ(fs::status(out).permissions(), static_cast<fs::perms>(0644));
    // A file replaced keeps the permissions its owner gave it.
    fs::permissions(out, static_cast<fs::perms>(0640));
    // 0640 differs from the 0644 a fresh file gets under this umask, so permissions lost in the
    // replacement would show.
    ASSERT_TRUE(WriteOutputFile(out, "second", "report file", error)) << error;
    ::umask(mask);
    EXPECT_EQ(Contents(out), "second");
    EXPECT_EQ(fs::status(out).permissions(), static_cast<fs::perms>(0640));
    ExpectNoTemporaries();
}

TEST_F(OutputFile, LeavesFilesNamedLikeTemporariesAlone) {
    // What earlier versions (and other tools) used as temporaries may be someone's file.
    const fs::path out = dir_ / "out.json";
    Put(dir_ / "out.json.tmp", "mine");
    Put(dir_ / "out.json.part", "also mine");
    std::string error;
    ASSERT_TRUE(WriteOutputFile(out, "new", "report file", error)) << error;
    EXPECT_EQ(Contents(dir_ / "out.json.tmp"), "mine");
    EXPECT_EQ(Contents(dir_ / "out.json.part"), "also mine");
    ExpectNoTemporaries();
}

TEST_F(OutputFile, RefusesTargetsThatAreNotRegularFilesAndTouchesNothing) {
    Put(dir_ / "real.json", "precious");
    fs::create_symlink(dir_ / "real.json", dir_ / "link");
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    fs::create_directory(dir_ / "folder");
    // A plain open of a FIFO for writing waits until a reader turns up, so this target has to be
    // refused by its type, not by trying to open it.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    Put(dir_ / "plain", "a file");
    struct Case {
        fs::path target;
        std::string problem;
    };
    // The last two rows fail on the way to the target: one parent folder doesn't exist, the other
    // is a regular file.
    const Case cases[] = {
        {dir_ / "link", "is a symbolic link"},
        {dir_ / "dangling", "is a symbolic link"},
        {dir_ / "folder", "is a directory"},
        {dir_ / "folder/", "names a folder"},
        {dir_ / "fifo", "is a FIFO"},
        {"/dev/null", "is a device"},
        {dir_ / "missing/out.json",
         "its folder '" + (dir_ / "missing").string() + "' does not exist"},
        {dir_ / "plain/out.json", "a folder on its path is a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        std::string checkError;
        std::string writeError;
        EXPECT_FALSE(CheckOutputFile(c.target, "report file", checkError));
        EXPECT_FALSE(WriteOutputFile(c.target, "overwritten", "report file", writeError));
        // Both calls must give the full reason, since a target can change between the check and
        // the write and the write can't lean on the check.
        for (const std::string& error : {checkError, writeError}) {
            EXPECT_NE(error.find("cannot write report file '" + c.target.string() + "'"),
                      std::string::npos)
                << error;
            EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        }
    }
    EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
    EXPECT_EQ(Contents(dir_ / "real.json"), "precious");
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // Writing through the dangling link would have created this file.
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
    ExpectNoTemporaries();
}

TEST_F(OutputFile, AFolderThatRefusesNewFilesIsFoundBeforeTheRun) {
    fs::create_directory(dir_ / "locked");
    // Permission bits don't stop root, so this half means something only for an ordinary user.
    if (::geteuid() != 0) {
        // Read and execute without write: the folder can still be listed and entered, but no name
        // can be added to it.
        fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        std::string error;
        EXPECT_FALSE(CheckOutputFile(dir_ / "locked/out.json", "screenshot", error));
        EXPECT_NE(error.find("cannot create a file in"), std::string::npos) << error;
        // Finding out must leave nothing behind in the folder.
        EXPECT_TRUE(fs::is_empty(dir_ / "locked"));
    }
    // Root may write into any folder, but not onto a read-only disk.
    const fs::path disk = dir_ / "disk";
    fs::create_directory(disk);
    // The lambda reports by number: 10 means the check passed, 11 that the message lacks our
    // wording, 12 that it lacks the system's reason.
    const auto result = test::RunOnDisk(test::DiskState::ReadOnly, disk, [&] {
        std::string error;
        if (CheckOutputFile(disk / "out.png", "screenshot", error)) return 10;
        if (error.find("cannot create a file in") == std::string::npos) return 11;
        if (error.find("Read-only file system") == std::string::npos) return 12;
        return 0;
    });
    if (!result) GTEST_SKIP() << "this machine does not let the test mount a small tmpfs";
    EXPECT_EQ(*result, 0);
}

TEST_F(OutputFile, AFullDiskIsAnErrorAndLeavesNeitherAnEmptyFileNorATemporary) {
    const fs::path disk = dir_ / "disk";
    fs::create_directory(disk);
    // Exit codes of the child: 0 as expected, others name what went wrong.
    const auto result = test::RunOnDisk(test::DiskState::Full, disk, [&] {
        const fs::path out = disk / "out.json";
        std::string error;
        // The folder is there and takes new (empty) files: nothing to see before the run.
        if (!CheckOutputFile(out, "report file", error)) return 10;
        // The text needs disk space, which an empty file doesn't, so the failure comes only while
        // writing the contents.
        if (WriteOutputFile(out, std::string(8192, 'r'), "report file", error)) return 11;
        if (error.find("No space left on device") == std::string::npos) return 12;
        if (fs::exists(out)) return 13;
        // Anything here besides "filler" would be a temporary or a partial file left by the failed
        // write.
        for (const auto& entry : fs::directory_iterator(disk)) {
            if (entry.path().filename() != "filler") return 14;
        }
        return 0;
    });
    if (!result) GTEST_SKIP() << "this machine does not let the test mount a small tmpfs";
    EXPECT_EQ(*result, 0);
}

}  // namespace
}  // namespace dinosim
