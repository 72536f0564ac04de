// Combat: contact handling between creatures. Until the full handling lands, a contact does
// nothing and the end of one only clears the contact bookkeeping.
#include "creature/creature.h"
#include "creature/game_hooks.h"
#include "platform/core/node.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"

namespace dinosim {

void Creature::ManageCollision(const Collision&, const std::vector<Ref<AudioSource>>&,
                               const AudioClipPtr&, const AudioClipPtr&, const AudioClipPtr&,
                               const AudioClipPtr&) {}

void Creature::OnCollisionExit(const Collision& collision) {
    objCOL.Reset();
    if (!collision.collider) return;
    if (collision.collider->GetNode().GetComponentInParent<Creature>()) {
        isCollided = false;
        // Walking away from a dead AI creature hides the player's eat button.
        if (useAI && isDead)
            CallGameHooks(&GameHooks::ShowConsumeButton, false, ConsumeButton::Eat);
    }
}

}  // namespace dinosim
