#pragma once
// Fills the Sandbox when it starts: through the creature manager it spawns the AI creatures
// of many species at their spots (each standing on the ground, or swimming), then the player's
// creature, which the manager selects and the camera follows.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/types.h"

namespace dinosim {

class SandboxSpawner final : public Component {
  public:
    struct Spawn {
        std::string species;
        Vec3 position{0};
        float heading = 0;
    };
    Spawn player;
    std::vector<Spawn> others;  // spawned with AI

    void Start() override;
};

}  // namespace dinosim
