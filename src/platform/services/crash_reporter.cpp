/*
 * Leaves a one-line JSON record when a fatal signal ends the process, and hands it over on the
 * next run. Switching the reporter on copies the record path and start times into globals and then
 * installs the handler, which only formats into a stack buffer and makes plain system calls.
 * TakePreviousCrash reads the record and moves it away. The prepared state is process-wide because
 * a signal handler receives no object.
 */
#include "platform/services/crash_reporter.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace dinosim {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Everything the handler needs is prepared before a crash: it may not allocate.
char g_recordPath[4096];
long long g_startedAt = 0;  // seconds since the epoch
// The monotonic clock measures the run's length, so setting the system clock meanwhile does not
// distort it.
struct timespec g_startedMonotonic;
// This is the type a signal handler may portably write.
volatile sig_atomic_t g_handling = 0;
// Slot i holds the earlier action of kFatalSignals[i]; install and restore must use the same
// order.
struct sigaction g_previous[sizeof(kFatalSignals) / sizeof(kFatalSignals[0])];

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
    }
    return "signal";
}

// Appends the decimal text of `value` at `out` (async-signal-safe); returns the end.
char* AppendNumber(char* out, long long value) {
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    // Negating as unsigned also works for the smallest long long, whose positive counterpart does
    // not fit the signed type.
    unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(value)
                                    : static_cast<unsigned long long>(value);
    // Digits come out lowest first, so 305 is stored as 5, 0, 3 and copied backwards. The do loop
    // makes zero print as "0".
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && n < 23);
    if (negative) *out++ = '-';
    while (n) *out++ = digits[--n];
    return out;
}

// Writes no terminating zero; the record's length comes from the end pointer.
char* AppendText(char* out, const char* text) {
    while (*text) *out++ = *text++;
    return out;
}

void OnFatalSignal(int sig) {
    // A further fatal signal raised while the record is being written skips this block and goes
    // straight to the default action.
    if (!g_handling) {
        g_handling = 1;
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The fixed text and the longest numbers together stay under 130 characters. New fields
        // must keep the total within 256, as the append helpers check no bounds.
        char record[256];
        char* p = record;
        p = AppendText(p, "{\"signal\": ");
        p = AppendNumber(p, sig);
        p = AppendText(p, ", \"name\": \"");
        p = AppendText(p, SignalName(sig));
        p = AppendText(p, "\", \"startedAt\": ");
        p = AppendNumber(p, g_startedAt);
        p = AppendText(p, ", \"ranSeconds\": ");
        p = AppendNumber(p, static_cast<long long>(now.tv_sec - g_startedMonotonic.tv_sec));
        p = AppendText(p, "}\n");
        const int fd = open(g_recordPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ssize_t ignored = write(fd, record, static_cast<std::size_t>(p - record));
            (void)ignored;
            close(fd);
        }
    }
    // Let the signal do what it would have done without us.
    signal(sig, SIG_DFL);
    // SA_NODEFER leaves this signal unblocked, so raise takes effect here instead of after the
    // handler returns.
    raise(sig);
}

}  // namespace

SignalCrashReporter::SignalCrashReporter(std::filesystem::path directory)
    : directory_(std::move(directory)) {}

SignalCrashReporter::~SignalCrashReporter() {
    // Without an install, g_previous holds no saved actions to restore.
    if (!installed_) return;
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        sigaction(kFatalSignals[i], &g_previous[i], nullptr);
    }
}

void SignalCrashReporter::SetReportUncaughtExceptionsAsFatal(bool enabled) {
    // A second install would save our own handler in g_previous and lose the earlier actions.
    if (!enabled || installed_) return;
    const std::string path = recordFile().string();
    // A path that does not fit with its terminator leaves the reporter off rather than writing to
    // a truncated name.
    if (path.size() >= sizeof(g_recordPath)) return;
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    // The path and start times must be in place before the first sigaction, as a signal may arrive
    // right after it.
    std::memcpy(g_recordPath, path.c_str(), path.size() + 1);
    g_startedAt = static_cast<long long>(::time(nullptr));
    clock_gettime(CLOCK_MONOTONIC, &g_startedMonotonic);
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        sigaction(kFatalSignals[i], &action, &g_previous[i]);
    }
    installed_ = true;
}

std::optional<std::string> SignalCrashReporter::TakePreviousCrash() {
    const std::filesystem::path file = recordFile();
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    in.close();
    std::error_code ec;
    std::filesystem::rename(file, directory_ / "crash.reported.json", ec);
    // If the move fails the record is deleted, so that the next start does not report it again.
    if (ec) std::filesystem::remove(file, ec);
    std::string record = text.str();
    while (!record.empty() && (record.back() == '\n' || record.back() == '\r')) record.pop_back();
    return record;
}

}  // namespace dinosim
