/*
 * Turns the argument list into a CommandLine in one pass from left to right, then checks how the
 * flags combine. Switches are set in the loop itself, while flags with a value go through a table
 * of setters that parse and range-check it. The first problem stops the work with its message in
 * `error`, and fields set before it keep their values. Flags write over whatever `out` already
 * holds, so the caller passes a fresh one.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "platform/io/printable.h"
#include "scenes/scene_registry.h"

namespace dinosim {

namespace {

// Accepts `text` only if the whole of it is one finite number, and writes `out` only then: 1e3
// gives 1000, while 12x is refused because parsing stops at the x.
bool ParseDouble(const std::string& flag, const std::string& text, double& out,
                 std::string& error) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars reads inf and nan as numbers, so isfinite turns them away here. The range checks
    // in the setters rely on that, since nan would pass both `< 0` and `> 1`.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        error = flag + ": " + Quoted(text) + " is not a number";
        return false;
    }
    out = value;
    return true;
}

// The type of `out` sets the range. For the unsigned 64-bit seed, -1 is refused because from_chars
// takes a minus sign only for signed types; 1.5 is refused because parsing stops at the point.
template <class Int>
bool ParseInteger(const std::string& flag, const std::string& text, Int& out, std::string& error) {
    Int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        error = flag + ": " + Quoted(text) + " is not a whole number in range";
        return false;
    }
    out = value;
    return true;
}

// Flags that only mean something with another one, or that exclude each other.
bool CheckFlagsGoTogether(CommandLine& out, std::string& error) {
    // Zero frames means the flag was not given, since its setter refuses anything below 1.
    if (out.frames > 0 && out.screenshotFile.empty()) {
        error = "--frames counts the frames of a screenshot run; it needs --screenshot FILE";
        return false;
    }
    if (!out.screenshotFile.empty() && out.headless) {
        error = "--screenshot needs a window; leave out --headless";
        return false;
    }
    // A lone --screenshot leaves frames at 0, which the run loop would take as already reached; 1
    // lets it draw a frame first.
    if (!out.screenshotFile.empty() && out.frames == 0) out.frames = 1;
    return true;
}

}  // namespace

std::string CommandLineUsage() {
    std::string usage =
        "usage: dinosim [--headless] [--scene NAME] [--seconds S] [--seed N] [--report FILE]\n"
        "               [--data-dir DIR] [--assets DIR] [--script FILE] [--offline]\n"
        "               [--remote-config PATH|URL] [--ad-fill F] [--screenshot FILE [--frames N]]\n"
        "               [--quiet] [--time-of-day T] [--display-timing] [--no-ik]\n"
        "               [--species NAME] [--touch]\n"
        "               [--help]\n"
        "  --headless        run without a window, as fast as the machine allows\n"
        "  --scene NAME      start in the named scene (see below)\n"
        "  --seconds S       quit after S seconds of game time\n"
        "  --seed N          seed of the game's random source (same seed, same run)\n"
        "  --report FILE     write a JSON report of the run at exit\n"
        "  --data-dir DIR    where stored preferences live (default $XDG_DATA_HOME/dinosim)\n"
        "  --assets DIR      read the authored data (species, controllers) from DIR\n"
        "  --script FILE     drive input from a timed script\n"
        "  --offline         behave as if the network had no route\n"
        "  --remote-config X remote values from a JSON file or an http(s) URL\n"
        "  --ad-fill F       every ad request fills with chance F (0 to 1)\n"
        "  --screenshot FILE render --frames N frames (default 1), then write a PNG\n"
        "  --quiet           no summary of a headless run on standard output\n"
        "  --time-of-day T   start the day at T (0 midnight, 0.25 dawn, 0.5 noon, 0.75 dusk)\n"
        "  --display-timing  headless frames of 1/60 s, as on a display (default: one\n"
        "                    frame per 0.02 s physics step)\n"
        "  --no-ik           creatures' feet follow the animation only (leg IK off)\n"
        "  --species NAME    the species the player plays in the Sandbox (default Carn)\n"
        "  --touch           on-screen touch controls; the mouse plays a finger\n"
        "scenes:\n";
    for (const GameScene& scene : GameScenes()) {
        std::string name = scene.name;
        if (name == FirstSceneName()) name += " (default)";
        // Pads the name to a 20-character column, or by one space if it already fills that. A
        // 12-letter default scene grows to 22 characters with its suffix, so it is resized to 23
        // and its description starts three columns late.
        name.resize(std::max<std::size_t>(name.size() + 1, 20), ' ');
        usage += "  " + name + scene.description + "\n";
    }
    return usage;
}

// Parsing goes on after --help, so a bad flag later in the line is still an error. A flag given
// twice keeps its last value.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    using Setter = std::function<bool(const std::string& flag, const std::string& value)>;
    // Maps each value flag to a setter that returns false with `error` set when the value is
    // unusable. The setters hold references to `out` and `error`, so the table must not outlive
    // this call.
    const std::map<std::string, Setter> withValue = {
        {"--scene",
         [&](auto&, auto& v) {
             out.scene = v;
             return true;
         }},
        {"--species",
         [&](auto&, auto& v) {
             out.species = v;
             return true;
         }},
        {"--seconds",
         [&](auto& f, auto& v) {
             double s = 0;
             if (!ParseDouble(f, v, s, error)) return false;
             // A negative value gets this far because only a leading double dash is taken for a
             // flag: --seconds -5 parses as -5 and fails here with its own message.
             if (s < 0) {
                 error = f + ": must not be negative";
                 return false;
             }
             out.seconds = s;
             return true;
         }},
        {"--seed",
         [&](auto& f, auto& v) {
             // Tells an explicit --seed 0 from the default, which is also 0.
             out.seedGiven = true;
             return ParseInteger(f, v, out.seed, error);
         }},
        {"--report",
         [&](auto&, auto& v) {
             out.reportFile = v;
             return true;
         }},
        {"--data-dir",
         [&](auto&, auto& v) {
             out.dataDir = v;
             return true;
         }},
        {"--assets",
         [&](auto&, auto& v) {
             out.assetsDir = v;
             return true;
         }},
        {"--script",
         [&](auto&, auto& v) {
             out.scriptFile = v;
             return true;
         }},
        {"--remote-config",
         [&](auto&, auto& v) {
             out.remoteConfig = v;
             return true;
         }},
        {"--ad-fill",
         [&](auto& f, auto& v) {
             double fill = 0;
             if (!ParseDouble(f, v, fill, error)) return false;
             if (fill < 0 || fill > 1) {
                 error = f + ": must lie between 0 and 1";
                 return false;
             }
             out.adFill = static_cast<float>(fill);
             return true;
         }},
        {"--screenshot",
         [&](auto&, auto& v) {
             out.screenshotFile = v;
             return true;
         }},
        {"--time-of-day",
         [&](auto& f, auto& v) {
             double t = 0;
             if (!ParseDouble(f, v, t, error)) return false;
             if (t < 0 || t > 1) {
                 error = f + ": must be between 0 and 1";
                 return false;
             }
             out.timeOfDay = static_cast<float>(t);
             return true;
         }},
        {"--frames",
         [&](auto& f, auto& v) {
             if (!ParseInteger(f, v, out.frames, error)) return false;
             if (out.frames <= 0) {
                 error = f + ": must be at least 1";
                 return false;
             }
             return true;
         }},
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--offline") {
            out.offline = true;
        } else if (arg == "--quiet") {
            out.quiet = true;
        } else if (arg == "--display-timing") {
            out.displayTiming = true;
        } else if (arg == "--no-ik") {
            out.noIK = true;
        } else if (arg == "--touch") {
            out.touch = true;
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (auto it = withValue.find(arg); it != withValue.end()) {
            // An empty value is as missing as none: `--report ""` must not quietly skip it.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
                // `--report --quiet` ends here, since the next word looks like a flag. A file
                // whose name starts with two dashes can still be given as ./--name.
                error = arg + " needs a value";
                return false;
            }
            if (!it->second(arg, args[++i])) return false;
        } else {
            error = "unknown flag " + Quoted(arg) + " (see --help)";
            return false;
        }
    }
    // Combinations are judged only after the loop, so the flags may come in any order.
    return CheckFlagsGoTogether(out, error);
}

}  // namespace dinosim
