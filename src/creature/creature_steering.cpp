// Head and spine steering. Until the full steering lands, a step only runs the hit cooldown
// out.
#include "creature/creature.h"

namespace dinosim {

void Creature::RotateBone(IkType, float, float, bool, float) {
    // The hit cooldown runs out one step at a time (it also opens the jaw).
    if (lastHit > 0) lastHit -= 1;
}

}  // namespace dinosim
