// Crash records written from the signal handler and reported once at the next start;
// analytics events as JSON lines, only while collection is on.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/services/analytics.h"
#include "platform/services/crash_reporter.h"

namespace dinosim {
namespace {

// Checks crash records and analytics events through real files, in a directory named after the
// test and the process id and emptied first, so nothing from an earlier run is counted. The crash
// test lets a child process die from a real signal, then plays the next start in the parent. The
// analytics test reads its file back and parses each line by itself.
std::filesystem::path TempDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               (std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(CrashReporterDeathTest, AFatalSignalLeavesARecordThatTheNextStartReportsOnce) {
    const auto dir = TempDir("dinosim-crash");
    ::setenv("DINOSIM_TEST_SECRET", "hunter2-token", 1);
    // The body runs in a child process, so only the files in dir reach the parent. KilledBySignal
    // also demands that the child still dies from SIGSEGV: a handler that wrote its record and
    // then exited normally would fail here.
    EXPECT_EXIT(
        {
            SignalCrashReporter reporter(dir);
            reporter.SetReportUncaughtExceptionsAsFatal(true);
            raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");

    SignalCrashReporter nextStart(dir);
    const auto record = nextStart.TakePreviousCrash();
    ASSERT_TRUE(record);
    const auto json = nlohmann::json::parse(*record);
    EXPECT_EQ(json["signal"], SIGSEGV);
    EXPECT_EQ(json["name"], "SIGSEGV");
    // The child inherits the environment, so a record that included it would contain this value.
    EXPECT_EQ(record->find("hunter2"), std::string::npos);
    EXPECT_FALSE(nextStart.TakePreviousCrash());  // reported once
    std::filesystem::remove_all(dir);
}

TEST(Analytics, AppendsOneJsonLinePerEventWhileCollectionIsOn) {
    const auto dir = TempDir("dinosim-analytics");
    JsonLinesAnalytics analytics(dir / "analytics.jsonl");
    // Collection has not been switched on yet, so this event must leave no line; the count of two
    // below depends on it.
    analytics.LogEvent("dropped", {});
    analytics.SetAnalyticsCollectionEnabled(true);
    analytics.LogEvent("AppOpen_Inter_Rewarded_Impression", {});
    analytics.LogEvent("with_parameter", {{"level", "3"}});

    std::ifstream in(dir / "analytics.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "AppOpen_Inter_Rewarded_Impression");
    EXPECT_TRUE(lines[0]["parameters"].empty());
    EXPECT_EQ(lines[1]["parameters"]["level"], "3");
    EXPECT_TRUE(lines[1]["time"].is_number());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dinosim
