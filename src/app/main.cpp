// dinosim: parses the command line and runs the game. User errors print one line and exit 2.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    dinosim::CommandLine options;
    std::string error;
    if (!dinosim::ParseCommandLine(args, options, error)) {
        std::fprintf(stderr, "dinosim: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(dinosim::CommandLineUsage(), stdout);
        return 0;
    }
    const int status = dinosim::RunGame(options, error);
    if (!error.empty()) std::fprintf(stderr, "dinosim: %s\n", error.c_str());
    return status;
}
