#include "platform/core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/io/printable.h"

namespace dinosim {

namespace {

// Lines often carry outside text (file and species names, what a data file holds): one line
// each, with control characters escaped, so none can move the cursor or recolour the terminal.
void StderrSink(LogLevel level, std::string_view text) {
    const std::string line = Printable(text);
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.c_str());
}

// The log is one of the engine's registries: one sink and one threshold per process. Loading
// threads may log too (broken content found while clips are made): the sink is called under a
// lock, recursive so a sink may itself log.
struct LogState {
    LogSink sink = StderrSink;
    std::atomic<LogLevel> minimum = LogLevel::Info;
    std::recursive_mutex lock;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Off:
            return "off";
    }
    return "?";
}

namespace Log {

void SetMinimumLevel(LogLevel level) {
    State().minimum = level;
}
LogLevel MinimumLevel() {
    return State().minimum;
}

LogSink SetSink(LogSink sink) {
    std::lock_guard guard(State().lock);
    LogSink previous = std::move(State().sink);
    State().sink = sink ? std::move(sink) : LogSink(StderrSink);
    return previous;
}

void Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    if (level < state.minimum || level == LogLevel::Off) return;
    std::lock_guard guard(state.lock);
    state.sink(level, text);
}

}  // namespace Log

ScopedLogCapture::ScopedLogCapture() : previousLevel_(Log::MinimumLevel()) {
    previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
    Log::SetMinimumLevel(LogLevel::Debug);
}

ScopedLogCapture::~ScopedLogCapture() {
    Log::SetSink(std::move(previous_));
    Log::SetMinimumLevel(previousLevel_);
}

bool ScopedLogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const LogLine& line : lines_) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

}  // namespace dinosim
