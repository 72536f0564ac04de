// Input files: regular files only, read at once or refused at once (never waited on), bounded
// by the size their kind allows, every refusal naming the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "platform/io/file_io.h"
#include "platform/io/input_file.h"
#include "support/scratch_directory.h"

namespace dinosim {
namespace {

namespace fs = std::filesystem;

TEST(InputFile, ReadsRegularFilesAndLinksToThem) {
    test::ScratchDirectory dir("dinosim-input");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(dir / "script.txt") << "1 tap space\n";
    // A link is judged by what it points to, so one that leads to a regular file is accepted.
    fs::create_symlink(dir / "script.txt", dir / "link.txt");
    for (const char* name : {"script.txt", "link.txt"}) {
        std::string text;
        std::string error;
        ASSERT_TRUE(ReadInputFile(dir / name, InputKind::Script, text, error)) << error;
        EXPECT_EQ(text, "1 tap space\n");
    }
}

TEST(InputFile, RefusesWhatIsNotARegularFileAtOnceNamingIt) {
    test::ScratchDirectory dir("dinosim-input");
    fs::create_directory(dir / "folder");
    // Opening a FIFO for reading normally blocks until a writer appears, so the kind of file has
    // to be found out without such a wait.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        fs::path file;
        std::string problem;
    };
    const Case cases[] = {
        {dir / "missing.txt", "no such file"}, {dir / "folder", "is a directory"},
        {dir / "fifo", "is a FIFO"},   // nobody writes to it: reading would wait for ever
        {"/dev/zero", "is a device"},  // would read without end
        {"/dev/urandom", "is a device"},
    };
    for (const Case& c : cases) {
        // Filled beforehand so the last check can prove that a refusal empties the output and
        // leaves no old text for the caller to use.
        std::string text = "stale";
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ReadInputFile(c.file, InputKind::Script, text, error)) << c.file;
        // Two seconds is far more than a refusal needs, which leaves room for a busy machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.file;
        // The message must begin with the full path, followed by what kind of input was wanted;
        // the particular reason comes after that.
        EXPECT_EQ(error.rfind(c.file.string() + ": cannot read input script: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_TRUE(text.empty());
    }
}

TEST(InputFile, ASizeLimitHoldsForEachKind) {
    test::ScratchDirectory dir("dinosim-input");
    std::ofstream(dir / "ten.txt") << "0123456789";
    std::string text;
    std::string problem;
    // The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9.
    EXPECT_EQ(file_io::ReadWholeFile(dir / "ten.txt", 10, text, problem), file_io::ReadStatus::Ok);
    EXPECT_EQ(text, "0123456789");
    EXPECT_EQ(file_io::ReadWholeFile(dir / "ten.txt", 9, text, problem),
              file_io::ReadStatus::Failed);
    EXPECT_NE(problem.find("is larger than 9 bytes"), std::string::npos) << problem;

    // The real limits leave room for every file the game ships, and stop runaway input.
    for (InputKind kind : {InputKind::Script, InputKind::Data, InputKind::Preferences}) {
        // Every kind's limit has to lie between 1 MiB and 64 MiB, so raising or lowering one
        // beyond that fails here.
        EXPECT_GE(InputSizeLimit(kind), 1024u * 1024u) << InputKindName(kind);
        EXPECT_LE(InputSizeLimit(kind), 64u * 1024u * 1024u) << InputKindName(kind);
    }
    {
        // One byte over the limit is the smallest file that must be refused. The enclosing block
        // closes the stream, so all the bytes are on disk before the read.
        std::ofstream big(dir / "big.json", std::ios::binary);
        big << std::string(InputSizeLimit(InputKind::Data) + 1, ' ');
    }
    std::string error;
    EXPECT_FALSE(ReadInputFile(dir / "big.json", InputKind::Data, text, error));
    // Searched for and not compared whole, because the message begins with the scratch directory's
    // path. The 4 MiB is written out, so changing the limit for data files means changing this
    // text too.
    EXPECT_NE(error.find("big.json: cannot read data file: is larger than 4 MiB"),
              std::string::npos)
        << error;
}

}  // namespace
}  // namespace dinosim
