// The engine log: levels filter before the sink; a capture collects and then restores.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/core/log.h"
#include "platform/core/parallel_for.h"
#include "support/scratch_directory.h"

namespace dinosim {
namespace {

// Follows log messages from the call to the text that comes out. A message below the minimum level
// never reaches the sink, a ScopedLogCapture takes over for its scope, and the stderr sink writes
// each message as a single line. Sink and level belong to the whole process, so they are put back
// after use.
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
        // Passes although the minimum was Warning just before, so a capture also opens up the
        // level.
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

// Loading threads may report broken content at the same moment: every line arrives whole.
TEST(Log, LinesFromLoadingThreadsAreAllKept) {
    ScopedLogCapture capture;
    ParallelFor(
        400, [](std::size_t i) { Log::Warning("item " + std::to_string(i)); }, 4);
    ASSERT_EQ(capture.Lines().size(), 400u);
    // The size alone would accept a line kept twice in place of another; 400 different texts rule
    // that out.
    std::set<std::string> seen;
    for (const LogLine& line : capture.Lines()) seen.insert(line.text);
    EXPECT_EQ(seen.size(), 400u);
    EXPECT_TRUE(seen.count("item 0") && seen.count("item 399"));
}

TEST(Log, TheTerminalGetsOneLineEachWithControlCharactersEscaped) {
    test::ScratchDirectory dir("dinosim-log");
    const std::string captured = (dir / "stderr.txt").string();
    LogSink previous = Log::SetSink({});  // the stderr sink
    // Flushed before each switch of descriptor 2, so buffered text lands on the side it was
    // written for.
    std::fflush(stderr);
    const int savedStderr = ::dup(2);
    std::FILE* file = std::fopen(captured.c_str(), "w");
    ASSERT_NE(file, nullptr);
    ::dup2(::fileno(file), 2);
    Log::Warning("species \"Rex\x1b[2J\": bad\nline");
    std::fflush(stderr);
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    std::fclose(file);
    Log::SetSink(std::move(previous));
    std::ifstream in(captured);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // The escape byte and the line break each come out as a backslash and a letter, while the
    // quotes pass unchanged.
    EXPECT_EQ(text, "[warning] species \"Rex\\e[2J\": bad\\nline\n");
}

}  // namespace
}  // namespace dinosim
