#pragma once
// Runs the game from a parsed command line: sets up the engine, stored preferences, the
// random seed and input, loads the first scene and drives frames until the requested game
// time has passed or the game quits. Headless runs go as fast as the machine allows.

#include <string>

namespace dinosim {

struct CommandLine;

// Returns the process exit status (2 for errors the user can fix, with `error` set).
int RunGame(const CommandLine& options, std::string& error);

}  // namespace dinosim
