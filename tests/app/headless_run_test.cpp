// The game binary run headless, as a user runs it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/full_disk.h"

namespace dinosim {
namespace {

// Starts the built binary through a shell and judges it by its exit status, its printed text and
// the JSON report it leaves behind. RunGame does the start and returns the status with both output
// streams merged. The HeadlessRun fixture supplies a scratch folder for reports, scripts and the
// data directory, and removes it after the test. Tests of a good run assert status 0 before they
// read a report, while tests of user errors expect status 2 and a fragment of the message.
struct RunResult {
    int status = -1;
    std::string output;
};

// `args` may start with "timeout N " to bound the run.
RunResult RunGame(std::string args) {
    std::string prefix;
    if (args.rfind("timeout ", 0) == 0) {
        // "timeout " is 8 characters long, so the search from index 8 finds the space behind the
        // number. For "timeout 60 --headless" that is index 10: the prefix becomes "timeout 60 "
        // and the arguments "--headless". The prefix has to stand before the binary in the
        // command, which is why it is split off.
        const std::size_t end = args.find(' ', 8);
        prefix = args.substr(0, end + 1);
        args = args.substr(end + 1);
    }
    const std::string command = prefix + std::string(DINOSIM_BINARY) + " " + args + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
    const int raw = pclose(pipe);
    // A run cut off by timeout exits with 124, which no test here accepts as a result.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

class HeadlessRun : public ::testing::Test {
  protected:
    // The process id keeps test processes that run side by side out of each other's folder. Tests
    // within one process share the name one after another, which works because TearDown removes
    // the folder.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("dinosim-headless-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Builds a path without creating anything, so a test can also use it to name a file that must
    // be missing.
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    // Starts with a space so that it can be appended to any argument string.
    std::string DataDir() const { return " --data-dir " + Path("data"); }

    std::filesystem::path dir_;
};

TEST_F(HeadlessRun, TenSecondsReportFiveHundredStepsAndTenSeconds) {
    const std::string report = Path("r.json");
    RunResult run = RunGame("--headless --scene RenderTest --seconds 10 --seed 1 --report " +
                            report + DataDir());
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream in(report);
    const nlohmann::json json = nlohmann::json::parse(in);
    // 500 steps in 10 seconds make a physics step of 0.02 s.
    EXPECT_EQ(json["physicsSteps"], 500);
    // 0.02 has no exact binary form, so the time is compared with a tolerance.
    EXPECT_NEAR(json["gameTime"].get<double>(), 10.0, 1e-6);
    EXPECT_EQ(json["seed"], 1);
    EXPECT_TRUE(json["creatures"].is_array());
    EXPECT_FALSE(std::filesystem::exists(report + ".tmp"));
}

TEST_F(HeadlessRun, FramesFollowThePhysicsStepUnlessDisplayTimingIsAsked) {
    struct Case {
        std::string flag;
        int frames;
    };
    // Two seconds at 0.02 s per step give 100 physics steps in both cases. Frames match the steps
    // by default, while display timing gives 60 a second, so 120. The flag may change the frames
    // but not the simulation.
    for (const Case& c : {Case{"", 100}, Case{" --display-timing", 120}}) {
        const std::string report = Path("frames.json");
        RunResult run = RunGame("--headless --quiet --scene Viewer --seconds 2 --report " + report +
                                c.flag + DataDir());
        ASSERT_EQ(run.status, 0) << run.output;
        std::ifstream in(report);
        const nlohmann::json json = nlohmann::json::parse(in);
        EXPECT_EQ(json["physicsSteps"], 100) << c.flag;
        EXPECT_EQ(json["frames"], c.frames) << c.flag;
    }
}

TEST_F(HeadlessRun, TheReportMarksThePlayerAndWhereEachCreatureStarted) {
    const std::string report = Path("r.json");
    RunResult run =
        RunGame("--headless --species Rap --seconds 0.2 --report " + report + DataDir());
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream in(report);
    const nlohmann::json json = nlohmann::json::parse(in);
    // The command names no scene, so this is the scene a run falls back to when a species is
    // given.
    EXPECT_EQ(json["scene"], "Sandbox");
    int players = 0;
    for (const auto& c : json["creatures"]) {
        // The report is const here, and reading a missing key of a const JSON object is undefined,
        // so the keys are asserted before they are read.
        ASSERT_TRUE(c.contains("isPlayer") && c.contains("startPosition")) << c.dump();
        EXPECT_EQ(c["startPosition"].size(), 3u);
        if (c["isPlayer"].get<bool>()) {
            ++players;
            EXPECT_EQ(c["species"], "Rap");
        }
    }
    EXPECT_EQ(players, 1);
    EXPECT_GE(json["creatures"].size(), 25u);
}

TEST_F(HeadlessRun, UserErrorsExitWithStatusTwoAndOneMessage) {
    // The stream is a temporary that closes at the end of the statement, so the script is complete
    // before a run reads it. The expected "bad.txt:1:" gives the line of the bad entry.
    std::ofstream(Path("bad.txt")) << "0.5 key sideways w\n";
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--headless --nope", "unknown flag '--nope'"},
        {"--headless --seconds", "--seconds needs a value"},
        {"--headless --script " + Path("missing.txt"), Path("missing.txt")},
        {"--headless --script " + Path("bad.txt"), "bad.txt:1:"},
        {"--headless --seconds 1 --report " + Path("no/such/dir/r.json"), "r.json"},
        {"--headless --scene Atlantis", "unknown scene 'Atlantis'"},
        {"--headless --assets " + Path("no-assets"), "no-assets"},
        {"--headless --species Nessie", "--species: unknown species 'Nessie'"},
    };
    for (const Case& c : cases) {
        RunResult run = RunGame(c.args + DataDir());
        EXPECT_EQ(run.status, 2) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // In a build with the sanitizer a memory error also ends the run with a failure; this
        // check keeps such an end from passing as a refusal.
        EXPECT_EQ(run.output.find("AddressSanitizer"), std::string::npos) << run.output;
    }
}

// Every file problem is found before the run: these runs ask for a day of game time, so one
// that started would hit the time limit of the command.
TEST_F(HeadlessRun, FileProblemsEndTheRunBeforeItStarts) {
    std::ofstream(Path("script.txt")) << "1 tap space\n";
    // Reading from a FIFO without a writer would block, so the kind of file has to be found out
    // before it is opened.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("folder"));
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--report /dev/full", "cannot write report file '/dev/full': is a device"},
        {"--report " + Path("folder"), "is a directory"},
        {"--report " + Path("missing/r.json"), "does not exist"},
        {"--report " + Path("script.txt") + " --script " + Path("script.txt"),
         "the run would overwrite its own input"},
        {"--script " + Path("fifo"), "fifo: cannot read input script: is a FIFO"},
        {"--script /dev/zero", "/dev/zero: cannot read input script: is a device"},
    };
    for (const Case& c : cases) {
        // 86400 seconds are 24 hours of game time. A run that got past its file checks would be
        // stopped after 60 real seconds and fail with status 124.
        const RunResult run = RunGame("timeout 60 --headless --scene RenderTest --seconds 86400 " +
                                      c.args + DataDir());
        EXPECT_EQ(run.status, 2) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    // The device must still be a device: a report written aside and renamed over the path could
    // have replaced it with a plain file.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    // The first character of the script is still there, so the refused report did not truncate it.
    EXPECT_EQ(std::ifstream(Path("script.txt")).get(), '1');
}

TEST_F(HeadlessRun, AFullDiskFailsTheRunInsteadOfWritingNothing) {
    const std::filesystem::path disk = Path("disk");
    std::filesystem::create_directory(disk);
    // The data directory stays outside the full disk, so the report is what meets the lack of
    // space.
    const std::string data = Path("data");
    const auto result = test::RunOnDisk(test::DiskState::Full, disk, [&] {
        const std::string report = (disk / "r.json").string();
        const RunResult run =
            RunGame("--headless --scene RenderTest --seconds 0.1 --quiet --report " + report +
                    " --data-dir " + data);
        // Each failed check returns a number of its own, so the comparison with 0 at the end shows
        // which one failed.
        if (run.status != 2) return 10;
        if (run.output.find("No space left on device") == std::string::npos) return 11;
        // A failed write must not leave a partial report under the final name.
        if (std::filesystem::exists(report)) return 12;
        return 0;
    });
    if (!result) GTEST_SKIP() << "this machine does not let the test mount a small tmpfs";
    EXPECT_EQ(*result, 0);
}

TEST_F(HeadlessRun, EndsWithASummaryUnlessQuiet) {
    const RunResult run = RunGame("--headless --scene RenderTest --seconds 0.5" + DataDir());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("RenderTest: 0.5 s of game time in "), std::string::npos)
        << run.output;
    // Both counts are 0 because this scene holds no creatures.
    EXPECT_NE(run.output.find("creatures: 0 alive, 0 dead"), std::string::npos) << run.output;

    const RunResult quiet =
        RunGame("--headless --scene RenderTest --seconds 0.5 --quiet" + DataDir());
    ASSERT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("game time"), std::string::npos) << quiet.output;
}

}  // namespace
}  // namespace dinosim
