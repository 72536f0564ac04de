// The command line: good arguments, and every user error as one message naming the flag.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "scenes/scene_registry.h"

namespace dinosim {
namespace {

// Feeds argument lists straight to ParseCommandLine, without starting the game, and checks either
// the filled CommandLine or the error text. The first two tests take the successful path, and the
// third runs a table of bad lists through the failing one. The last test compares CommandLineUsage
// with the scene list itself, so a new scene is covered without a change here. Each parse gets a
// CommandLine of its own, so no value carries over from one list to the next.
TEST(CommandLine, ReadsEveryFlag) {
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--headless",
                                  "--scene",
                                  "Parade",
                                  "--seconds",
                                  "2.5",
                                  "--seed",
                                  "42",
                                  "--report",
                                  "r.json",
                                  "--data-dir",
                                  "d",
                                  "--script",
                                  "s",
                                  "--offline",
                                  "--assets",
                                  "a",
                                  "--quiet",
                                  "--remote-config",
                                  "https://config.example/v",
                                  "--ad-fill",
                                  "0.25",
                                  "--no-ik"},
                                 cl, error))
        << error;
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.scene, "Parade");
    // The value is dereferenced, which is why the parse above is asserted and not just expected:
    // after a failure there might be nothing to read.
    EXPECT_DOUBLE_EQ(*cl.seconds, 2.5);
    EXPECT_EQ(cl.seed, 42u);
    EXPECT_EQ(cl.reportFile, "r.json");
    EXPECT_EQ(cl.dataDir, "d");
    EXPECT_EQ(cl.scriptFile, "s");
    EXPECT_TRUE(cl.offline);
    EXPECT_EQ(cl.assetsDir, "a");
    EXPECT_TRUE(cl.quiet);
    EXPECT_EQ(cl.remoteConfig, "https://config.example/v");
    // 0.25 has an exact binary form, so no rounding of the text can blur this comparison.
    EXPECT_FLOAT_EQ(*cl.adFill, 0.25f);
    EXPECT_TRUE(cl.noIK);
}

TEST(CommandLine, AScreenshotRendersOneFrameUnlessToldMore) {
    CommandLine one;
    CommandLine three;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--screenshot", "shot.png"}, one, error)) << error;
    ASSERT_TRUE(ParseCommandLine({"--screenshot", "s.png", "--frames", "3"}, three, error))
        << error;
    // No count was given, so the 1 comes from asking for a screenshot.
    EXPECT_EQ(one.frames, 1);
    EXPECT_EQ(three.screenshotFile, "s.png");
    EXPECT_EQ(three.frames, 3);
}

TEST(CommandLine, RejectsBadArgumentsWithAMessageNamingTheFlag) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // A flag that follows another is not taken as its value, as "--seconds --headless" shows,
    // while "-1" is taken as a value and then refused for its sign. "nan" is refused as text,
    // although common conversions accept it. In the last two rows one control character goes in
    // and its visible escape is expected: a newline becomes a backslash and an n.
    const Case cases[] = {
        {{"--bogus"}, "unknown flag '--bogus'"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "--headless"}, "--seconds needs a value"},
        {{"--seconds", "ten"}, "--seconds: 'ten' is not a number"},
        {{"--seconds", "-1"}, "--seconds: must not be negative"},
        {{"--seconds", "nan"}, "--seconds: 'nan' is not a number"},
        {{"--seed", "1.5"}, "--seed: '1.5' is not a whole number"},
        {{"--seed", "-3"}, "--seed: '-3' is not a whole number"},
        {{"--frames", "0"}, "--frames: must be at least 1"},
        {{"--report"}, "--report needs a value"},
        // An empty value is missing, not a request for the default.
        {{"--report", ""}, "--report needs a value"},
        {{"--scene", ""}, "--scene needs a value"},
        {{"--screenshot", "", "--frames", "2"}, "--screenshot needs a value"},
        {{"--assets", ""}, "--assets needs a value"},
        {{"--frames", "5"}, "--frames counts the frames of a screenshot run"},
        {{"--headless", "--screenshot", "s.png"}, "--screenshot needs a window"},
        {{"--ad-fill", "1.5"}, "--ad-fill: must lie between 0 and 1"},
        {{"--ad-fill", "half"}, "--ad-fill: 'half' is not a number"},
        // Control characters from the command line never reach the terminal raw.
        {{"--\x1b[2J"}, "unknown flag '--\\e[2J'"},
        {{"--seconds", "1\n2"}, "--seconds: '1\\n2' is not a number"},
    };
    for (const Case& c : cases) {
        CommandLine cl;
        std::string error;
        // The first argument labels a failure, so a case needs at least one.
        EXPECT_FALSE(ParseCommandLine(c.args, cl, error)) << c.args[0];
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(CommandLine, HelpListsEverySceneWithItsLine) {
    const std::string usage = CommandLineUsage();
    for (const GameScene& scene : GameScenes()) {
        // The two leading spaces ask for the name at an indented place, so a mention after a
        // single space in running text does not count.
        EXPECT_NE(usage.find(std::string("  ") + scene.name), std::string::npos) << scene.name;
        EXPECT_NE(usage.find(scene.description), std::string::npos) << scene.name;
        // A line break inside a description would split the scene's entry in the help.
        EXPECT_EQ(std::string(scene.description).find('\n'), std::string::npos) << scene.name;
    }
}

}  // namespace
}  // namespace dinosim
