// The AI decision core, head and spine steering and combat: the entry points the species call
// every physics step. Until the full behaviours land they keep a step running without changing
// what the animation parameters say.
#include "creature/creature.h"

namespace dinosim {

void Creature::AICore(int, int, int, int, int, int, int) {}

void Creature::RotateBone(IkType, float, float, bool, float) {
    // The hit cooldown runs out one step at a time (it also opens the jaw).
    if (lastHit > 0) lastHit -= 1;
}

void Creature::ManageCollision(const Collision&, const std::vector<Ref<AudioSource>>&,
                               const AudioClipPtr&, const AudioClipPtr&, const AudioClipPtr&,
                               const AudioClipPtr&) {}

}  // namespace dinosim
