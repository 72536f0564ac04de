#pragma once
// The scenes the game has: each with its builder and the one line `--help` shows for it.
// A new scene adds one entry to the table in scene_registry.cpp.

#include <string>
#include <vector>

#include "platform/scene/scene_manager.h"

namespace dinosim {

struct GameScene {
    const char* name;
    SceneBuilder build;
    const char* description;  // one line, for --help
};

// Every scene, in the order --help lists them.
const std::vector<GameScene>& GameScenes();

// Registers the builders of every scene the game has, once per process.
void RegisterGameScenes();
// The scene a run starts in when no --scene is given.
std::string FirstSceneName();

}  // namespace dinosim
