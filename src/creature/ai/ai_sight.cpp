#include "creature/ai/ai_sight.h"

#include "creature/creature.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

namespace {

// The nearest hit along from → to that is not the creature's own body; false when none.
bool FirstForeignHit(Creature& creature, const Vec3& from, const Vec3& to, LayerMask mask,
                     QueryTriggerInteraction triggers, RaycastHit* out) {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) return false;
    const Vec3 along = to - from;
    const float length = glm::length(along);
    if (!(length > 1e-6f)) return false;
    std::vector<RaycastHit>& hits = creature.ai.hits;
    world->RaycastAll(from, along / length, hits, length, mask, triggers);
    const Rigidbody* own = creature.body.Get();
    for (const RaycastHit& hit : hits) {  // nearest first
        if (own && hit.rigidbody.Get() == own) continue;
        if (out) *out = hit;
        return true;
    }
    return false;
}

}  // namespace

bool SightClear(Creature& creature, const Vec3& from, const Vec3& to, LayerMask mask) {
    return !FirstForeignHit(creature, from, to, mask, QueryTriggerInteraction::Ignore, nullptr);
}

bool GroundBelow(Creature& creature, const Vec3& from, const Vec3& to, RaycastHit& hit) {
    return FirstForeignHit(creature, from, to, kDefaultRaycastLayers,
                           QueryTriggerInteraction::Collide, &hit);
}

}  // namespace dinosim
