// Creature::Drive: the one place where a creature's driver for this step is chosen.
#include "creature/creature_driver.h"

#include "creature/creature.h"

namespace dinosim {

// Checks health, then director, then useAI, and hands the species' action codes to the first that
// applies; health comes first so that a creature at 0 is not steered even while a director holds
// it, and the exact comparison works because combat damage is clamped at 0.
CreatureDriverKind Creature::DrivenBy() const {
    if (health == 0) return CreatureDriverKind::Dead;
    if (director) return CreatureDriverKind::Director;
    return useAI ? CreatureDriverKind::AI : CreatureDriverKind::Player;
}

void Creature::Drive(const ActionCodes& k) {
    switch (DrivenBy()) {
        case CreatureDriverKind::Director:
            director->DriveCreature(*this, k);
            break;
        case CreatureDriverKind::AI:
            AICore(k.idle1, k.idle2, k.idle3, k.idle4, k.eat, k.drink, k.sleep);
            break;
        case CreatureDriverKind::Player:
            GetUserInputs(k.idle1, k.idle2, k.idle3, k.idle4, k.eat, k.drink, k.sleep, k.rise);
            break;
        case CreatureDriverKind::Dead: {
            // Turn and Pitch are not written here, so they keep whatever the last driver left in
            // them.
            const DriveParameters p(anm.Get());
            p.SetAttack(false);
            p.SetMove(0);
            p.SetIdle(-1);
            break;
        }
    }
}

}  // namespace dinosim
