// The AI's decision core. Until it lands it leaves the animation parameters alone, so scripted
// or authored parameters drive an AI creature.
#include "creature/creature.h"

namespace dinosim {

void Creature::AICore(int, int, int, int, int, int, int) {}

}  // namespace dinosim
