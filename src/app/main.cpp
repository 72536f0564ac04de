// dinosim: parses the command line and runs the game. User errors print one line and exit 2.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_runner.h"
#include "platform/io/printable.h"

namespace {

int Fail(const std::string& error) {
    // Messages quote outside text already; this keeps any that slipped through harmless too.
    std::fprintf(stderr, "dinosim: %s\n", dinosim::Printable(error).c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    dinosim::CommandLine options;
    std::string error;
    if (!dinosim::ParseCommandLine(args, options, error)) return Fail(error);
    if (options.help) {
        std::fputs(dinosim::CommandLineUsage().c_str(), stdout);
        return 0;
    }
    const int status = dinosim::RunGame(options, error);
    if (!error.empty()) {
        Fail(error);
        return status == 0 ? 2 : status;
    }
    return status;
}
