// The engine log: levels filter before the sink; a capture collects and then restores.
#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace dinosim {
namespace {

TEST(Log, MinimumLevelFiltersAndCaptureRestoresTheSink) {
    std::vector<std::string> outer;
    LogSink previous =
        Log::SetSink([&](LogLevel, std::string_view text) { outer.emplace_back(text); });
    const LogLevel previousLevel = Log::MinimumLevel();
    Log::SetMinimumLevel(LogLevel::Warning);
    Log::Info("dropped");
    Log::Error("kept");
    {
        ScopedLogCapture capture;
        Log::Debug("captured debug");
        EXPECT_TRUE(capture.Contains(LogLevel::Debug, "captured"));
        EXPECT_FALSE(capture.Contains(LogLevel::Error, "captured"));
    }
    Log::Info("dropped again");  // the capture restored Warning
    Log::Warning("kept too");
    Log::SetSink(std::move(previous));
    Log::SetMinimumLevel(previousLevel);
    EXPECT_EQ(outer, (std::vector<std::string>{"kept", "kept too"}));
}

}  // namespace
}  // namespace dinosim
