#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace dinosim {

namespace {

bool ParseDouble(const std::string& flag, const std::string& text, double& out,
                 std::string& error) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        error = flag + ": '" + text + "' is not a number";
        return false;
    }
    out = value;
    return true;
}

template <class Int>
bool ParseInteger(const std::string& flag, const std::string& text, Int& out, std::string& error) {
    Int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        error = flag + ": '" + text + "' is not a whole number in range";
        return false;
    }
    out = value;
    return true;
}

}  // namespace

const char* CommandLineUsage() {
    return "usage: dinosim [--headless] [--scene NAME] [--seconds S] [--seed N] [--report FILE]\n"
           "               [--data-dir DIR] [--script FILE] [--offline] [--remote-config "
           "PATH|URL]\n"
           "               [--screenshot FILE --frames N] [--help]\n"
           "  --headless        run without a window, as fast as the machine allows\n"
           "  --scene NAME      start in the named scene\n"
           "  --seconds S       quit after S seconds of game time\n"
           "  --seed N          seed of the game's random source (same seed, same run)\n"
           "  --report FILE     write a JSON report of the run at exit\n"
           "  --data-dir DIR    where stored preferences live (default $XDG_DATA_HOME/dinosim)\n"
           "  --script FILE     drive input from a timed script\n"
           "  --offline         behave as if the network had no route\n"
           "  --remote-config X remote values from a JSON file or an http(s) URL\n"
           "  --screenshot FILE render --frames N frames, then write a PNG\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    using Setter = std::function<bool(const std::string& flag, const std::string& value)>;
    const std::map<std::string, Setter> withValue = {
        {"--scene",
         [&](auto&, auto& v) {
             out.scene = v;
             return true;
         }},
        {"--seconds",
         [&](auto& f, auto& v) {
             double s = 0;
             if (!ParseDouble(f, v, s, error)) return false;
             if (s < 0) {
                 error = f + ": must not be negative";
                 return false;
             }
             out.seconds = s;
             return true;
         }},
        {"--seed",
         [&](auto& f, auto& v) {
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
        {"--screenshot",
         [&](auto&, auto& v) {
             out.screenshotFile = v;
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
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (auto it = withValue.find(arg); it != withValue.end()) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = arg + " needs a value";
                return false;
            }
            if (!it->second(arg, args[++i])) return false;
        } else {
            error = "unknown flag '" + arg + "' (see --help)";
            return false;
        }
    }
    if (!out.screenshotFile.empty() && out.frames == 0) out.frames = 1;
    return true;
}

}  // namespace dinosim
