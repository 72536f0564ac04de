#pragma once
// Crash records. Once the game switches the reporter on, a fatal signal (segmentation fault,
// abort, bus error, floating-point or illegal-instruction trap) writes a small record to a file
// in the data folder from inside the signal handler, using only async-signal-safe calls, and
// then lets the signal end the process as it would have. The next start finds the record,
// reports it in the log and moves it aside. A record holds the signal, the time the run started
// and how long it ran: no command line, no environment, nothing that could hold a secret.

#include <filesystem>
#include <optional>
#include <string>

namespace dinosim {

class CrashReporter {
  public:
    virtual ~CrashReporter() = default;
    // Reports fatal errors (on the desktop: fatal signals) from now on.
    virtual void SetReportUncaughtExceptionsAsFatal(bool enabled) = 0;
};

class SignalCrashReporter final : public CrashReporter {
  public:
    // Records go to `directory`/crash.json.
    explicit SignalCrashReporter(std::filesystem::path directory);
    ~SignalCrashReporter() override;

    void SetReportUncaughtExceptionsAsFatal(bool enabled) override;

    // The record a previous run left, once: it is moved to crash.reported.json.
    std::optional<std::string> TakePreviousCrash();

    std::filesystem::path recordFile() const { return directory_ / "crash.json"; }

  private:
    std::filesystem::path directory_;
    bool installed_ = false;
};

}  // namespace dinosim
