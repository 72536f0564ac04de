// The game binary run headless, as a user runs it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace dinosim {
namespace {

struct RunResult {
    int status = -1;
    std::string output;
};

RunResult RunGame(const std::string& args) {
    const std::string command = std::string(DINOSIM_BINARY) + " " + args + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

class HeadlessRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("dinosim-headless-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    std::string DataDir() const { return " --data-dir " + Path("data"); }

    std::filesystem::path dir_;
};

TEST_F(HeadlessRun, TenSecondsReportFiveHundredStepsAndTenSeconds) {
    const std::string report = Path("r.json");
    RunResult run = RunGame("--headless --seconds 10 --seed 1 --report " + report + DataDir());
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream in(report);
    const nlohmann::json json = nlohmann::json::parse(in);
    EXPECT_EQ(json["physicsSteps"], 500);
    EXPECT_NEAR(json["gameTime"].get<double>(), 10.0, 1e-6);
    EXPECT_EQ(json["seed"], 1);
    EXPECT_TRUE(json["creatures"].is_array());
    EXPECT_FALSE(std::filesystem::exists(report + ".tmp"));
}

TEST_F(HeadlessRun, UserErrorsExitWithStatusTwoAndOneMessage) {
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
    };
    for (const Case& c : cases) {
        RunResult run = RunGame(c.args + DataDir());
        EXPECT_EQ(run.status, 2) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("AddressSanitizer"), std::string::npos) << run.output;
    }
}

TEST_F(HeadlessRun, EndsWithASummaryUnlessQuiet) {
    const RunResult run = RunGame("--headless --scene Sandbox --seconds 0.5" + DataDir());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Sandbox: 0.5 s of game time in "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("creatures: 0 alive, 0 dead"), std::string::npos) << run.output;

    const RunResult quiet = RunGame("--headless --scene Sandbox --seconds 0.5 --quiet" + DataDir());
    ASSERT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("game time"), std::string::npos) << quiet.output;
}

}  // namespace
}  // namespace dinosim
