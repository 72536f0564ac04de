#pragma once
// Engine log: leveled lines to one sink. The default sink writes to stderr; tests and tools
// capture lines with a ScopedLogCapture. Game code logs from the main thread; loading threads
// (ParallelFor) may log too: the sink is called under a lock, so lines never interleave.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dinosim {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

using LogSink = std::function<void(LogLevel, std::string_view)>;

namespace Log {
// Lines below this level are dropped before they reach the sink.
void SetMinimumLevel(LogLevel level);
LogLevel MinimumLevel();

// Replaces the sink; an empty sink restores the stderr sink. Returns the previous sink.
LogSink SetSink(LogSink sink);

void Write(LogLevel level, std::string_view text);
inline void Debug(std::string_view text) {
    Write(LogLevel::Debug, text);
}
inline void Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
inline void Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
inline void Error(std::string_view text) {
    Write(LogLevel::Error, text);
}
}  // namespace Log

// Collects every line written while it lives (all levels), then restores the previous sink
// and minimum level.
class ScopedLogCapture {
  public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    // True when some captured line at `level` contains `fragment`.
    bool Contains(LogLevel level, std::string_view fragment) const;

  private:
    std::vector<LogLine> lines_;
    LogSink previous_;
    LogLevel previousLevel_;
};

}  // namespace dinosim
