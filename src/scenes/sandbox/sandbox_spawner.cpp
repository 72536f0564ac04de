/*
 * Puts the queued AI creatures and then the player's into the world through the manager on the
 * main camera, and ends by placing that camera behind the player.
 */
#include "scenes/sandbox/sandbox_spawner.h"

#include "creature/creature.h"
#include "creature/manager.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/math/math.h"

namespace dinosim {

void SandboxSpawner::Start() {
    Manager* manager = Manager::FindOnMainCamera().Get();
    if (!manager) {
        Log::Error("Sandbox: no creature manager on the main camera");
        return;
    }
    for (const Spawn& s : others) {
        manager->SpawnCreature(s.species, s.position, Euler(0, s.heading, 0), true, true, false,
                               false, 1);
    }
    Creature* creature =
        manager->SpawnCreature(player.species, player.position, Euler(0, player.heading, 0), false,
                               false, false, false, 1);
    // When no creature comes back, the camera keeps the pose the scene builder gave it.
    if (!creature) return;
    // The camera starts behind the player, looking the way it looks.
    Node& rig = manager->GetNode();
    const Quat look = Euler(15, player.heading, 0);
    rig.SetRotation(look);
    // Four units above the creature, then back along the view by its own cameraOffset.
    rig.SetPosition(creature->GetNode().position() + kUp * 4.0f -
                    Rotate(look, kForward) * creature->cameraOffset);
    manager->vx = player.heading;
    manager->vy = 15;
}

}  // namespace dinosim
