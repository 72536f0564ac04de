// A save that does not reach the disk is reported as a failure, names the file, and leaves the
// previous good file exactly as it was.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "prefs_test_files.h"

namespace dinosim {
namespace {

using test::ReadFile;
using test::ScratchDirectory;

// Makes every file write past `bytes` fail with EFBIG, as a full disk would mid-write.
// Works for root too, unlike taking permissions away.
class ScopedFileSizeLimit {
  public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

class SaveFailure : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(store.Open(file));
        store.SetString("name", "Rex");
        ASSERT_TRUE(store.Save());
        goodBytes = ReadFile(file);
        // Large enough that the write cannot finish under the size limit.
        store.SetString("name", std::string(64 * 1024, 'n'));
    }

    void ExpectReportedAndPreviousFileKept(const ScopedLogCapture& log) {
        EXPECT_TRUE(log.Contains(LogLevel::Error, file.string())) << "error names the file";
        EXPECT_EQ(ReadFile(file), goodBytes) << "the previous file is untouched";
        EXPECT_TRUE(dir.NamesStartingWith("prefs.json.tmp").empty()) << "no temp file left";
        PreferenceStore reopened;
        EXPECT_TRUE(reopened.Open(file));
        EXPECT_EQ(reopened.GetString("name"), "Rex");
    }

    ScratchDirectory dir;
    std::filesystem::path file = dir / "prefs.json";
    PreferenceStore store;
    std::string goodBytes;
};

TEST_F(SaveFailure, DiskFullMidWriteIsReportedAndTheValuesStayForTheNextSave) {
    {
        ScopedLogCapture log;
        bool saved = true;
        {
            ScopedFileSizeLimit limit(4096);
            saved = store.Save();
        }
        EXPECT_FALSE(saved);
        ExpectReportedAndPreviousFileKept(log);
    }
    ASSERT_TRUE(store.Save());  // room again: the value was kept in memory
    PreferenceStore reopened;
    EXPECT_TRUE(reopened.Open(file));
    EXPECT_EQ(reopened.GetString("name").size(), 64u * 1024);
}

TEST_F(SaveFailure, ReadOnlyDirectoryIsReported) {
    ::chmod(dir.Path().c_str(), 0555);
    if (::access(dir.Path().c_str(), W_OK) == 0) GTEST_SKIP() << "root writes anywhere";
    ScopedLogCapture log;
    EXPECT_FALSE(store.Save());
    ::chmod(dir.Path().c_str(), 0755);
    ExpectReportedAndPreviousFileKept(log);
}

TEST(SaveFailureWithoutDirectory, PathThroughARegularFileIsReported) {
    ScratchDirectory dir;
    test::WriteFile(dir / "blocker", "not a directory");
    const std::filesystem::path file = dir / "blocker" / "prefs.json";
    ScopedLogCapture log;
    PreferenceStore store;
    store.Open(file);
    store.SetInt("coins", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
    EXPECT_EQ(ReadFile(dir / "blocker"), "not a directory");
}

}  // namespace
}  // namespace dinosim
