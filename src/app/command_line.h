#pragma once
// The game's command line. Every error a user can cause (unknown flag, missing, empty or
// malformed value, flags that do not go together) is one clear message naming the flag; the
// caller prints it and exits with status 2. Names from the command line are quoted with
// their control characters escaped.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dinosim {

struct CommandLine {
    bool headless = false;
    bool help = false;
    bool quiet = false;             // no summary on standard output at the end of a run
    bool displayTiming = false;     // headless frames at a display's rate, not one per step
    bool touch = false;             // on-screen touch controls, the mouse playing a finger
    std::string species;            // the Sandbox player's species; empty: the default
    std::string scene;              // empty: the game's first scene
    std::optional<double> seconds;  // game seconds to run, then quit
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::string reportFile;
    std::string dataDir;
    std::string assetsDir;  // empty: the built-in assets folder
    std::string scriptFile;
    bool offline = false;
    bool noIK = false;  // leg IK off in every scene, for comparison
    std::string remoteConfig;
    std::optional<float> adFill;  // one fill rate in [0, 1] for every ad unit
    std::string screenshotFile;
    int frames = 0;
    std::optional<float> timeOfDay;  // where the day starts in scenes with a day-night cycle
};

// False with `error` set when the arguments cannot be used.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// The --help text: the flags, then every scene with its one-line description.
std::string CommandLineUsage();

}  // namespace dinosim
