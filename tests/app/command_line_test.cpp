// The command line: good arguments, and every user error as one message naming the flag.
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace dinosim {
namespace {

TEST(CommandLine, ReadsEveryFlag) {
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--headless", "--scene", "Parade", "--seconds", "2.5", "--seed",
                                  "42", "--report", "r.json", "--data-dir", "d", "--script", "s",
                                  "--offline", "--screenshot", "shot.png", "--frames", "3"},
                                 cl, error))
        << error;
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.scene, "Parade");
    EXPECT_DOUBLE_EQ(*cl.seconds, 2.5);
    EXPECT_EQ(cl.seed, 42u);
    EXPECT_EQ(cl.reportFile, "r.json");
    EXPECT_EQ(cl.dataDir, "d");
    EXPECT_EQ(cl.scriptFile, "s");
    EXPECT_TRUE(cl.offline);
    EXPECT_EQ(cl.screenshotFile, "shot.png");
    EXPECT_EQ(cl.frames, 3);
}

TEST(CommandLine, RejectsBadArgumentsWithAMessageNamingTheFlag) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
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
    };
    for (const Case& c : cases) {
        CommandLine cl;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, cl, error)) << c.args[0];
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace dinosim
