#include "creature/ai/ai_sight.h"

#include "creature/creature.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

namespace {

// The sight and ground tests look along from → to as RaycastAll would with the direction and
// length below, past the creature's own body.
bool Along(const Vec3& from, const Vec3& to, Vec3& direction, float& length) {
    const Vec3 along = to - from;
    length = glm::length(along);
    if (!(length > 1e-6f)) return false;
    direction = along / length;
    return true;
}

}  // namespace

bool SightClear(Creature& creature, const Vec3& from, const Vec3& to, LayerMask mask) {
    PhysicsWorld* world = PhysicsWorld::Current();
    Vec3 direction;
    float length;
    if (!world || !Along(from, to, direction, length)) return true;
    return !world->RayBlockedPast(creature.body.Get(), from, direction, length, mask,
                                  QueryTriggerInteraction::Ignore);
}

bool GroundBelow(Creature& creature, const Vec3& from, const Vec3& to, RaycastHit& hit) {
    PhysicsWorld* world = PhysicsWorld::Current();
    Vec3 direction;
    float length;
    if (!world || !Along(from, to, direction, length)) return false;
    return world->RaycastPast(creature.body.Get(), from, direction, hit, length,
                              kDefaultRaycastLayers, QueryTriggerInteraction::Collide);
}

}  // namespace dinosim
