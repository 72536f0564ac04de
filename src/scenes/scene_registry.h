#pragma once
// Registers the builders of every scene the game has, once per process.

#include <string>

namespace dinosim {

void RegisterGameScenes();
// The scene a run starts in when no --scene is given.
std::string FirstSceneName();

}  // namespace dinosim
