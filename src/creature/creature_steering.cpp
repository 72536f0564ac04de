// Player input, the AI decision core, head and spine steering and combat: the entry points the
// species call every physics step. Until the full behaviours land they keep a step running
// without changing what the animation parameters say, so scripted or authored parameters drive
// the creature.
#include "creature/creature.h"

namespace dinosim {

void Creature::GetUserInputs(int, int, int, int, int, int, int, int) {
    if (behavior != "Player" && !isDead) {
        behavior = "Player";
        NoteBehavior();
    }
}

void Creature::AICore(int, int, int, int, int, int, int) {}

void Creature::RotateBone(IkType, float, float, bool, float) {
    // The hit cooldown runs out one step at a time (it also opens the jaw).
    if (lastHit > 0) lastHit -= 1;
}

void Creature::ManageCollision(const Collision&, const std::vector<Ref<AudioSource>>&,
                               const AudioClipPtr&, const AudioClipPtr&, const AudioClipPtr&,
                               const AudioClipPtr&) {}

}  // namespace dinosim
