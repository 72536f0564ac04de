/*
 * Forwards free functions to the current engine's PhysicsWorld and keeps no state of its own.
 * Calls take one of two routes: gravity, the trigger setting and changes to layer collisions go
 * through World(), which works on a world in every case. Queries, GetIgnoreLayerCollision and
 * SyncTransforms take the pointer from PhysicsWorld::Current() and settle for an empty answer or
 * no action when it is null.
 */
#include "platform/physics/physics.h"

#include "platform/core/engine.h"

namespace dinosim::Physics {

namespace {
PhysicsWorld& World() {
    return PhysicsWorld::Ensure(Engine::Current());
}
}  // namespace

Vec3 gravity() {
    // Even this read goes through World(), so asking for gravity can add a world to the engine.
    return World().gravity();
}
void SetGravity(const Vec3& gravity) {
    World().SetGravity(gravity);
}
bool queriesHitTriggers() {
    return World().queriesHitTriggers();
}
void SetQueriesHitTriggers(bool hit) {
    World().SetQueriesHitTriggers(hit);
}
void IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    World().IgnoreLayerCollision(layerA, layerB, ignore);
}
bool GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Without a world the answer is false, which agrees with a new CollisionMatrix, where all
    // layers collide.
    return w && w->GetIgnoreLayerCollision(layerA, layerB);
}

bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
             LayerMask mask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // With no world `hit` is left as the caller passed it, so read it only after a true result.
    return w && w->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}
bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
             LayerMask mask, QueryTriggerInteraction triggers) {
    // Only the argument order differs; the call resolves to the overload above.
    return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}
bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
             QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(origin, direction, maxDistance, mask, triggers);
}
bool Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, LayerMask mask,
              QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Linecast(from, to, hit, mask, triggers);
}
bool Linecast(const Vec3& from, const Vec3& to, LayerMask mask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Linecast(from, to, mask, triggers);
}
std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                   LayerMask mask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    if (PhysicsWorld* w = PhysicsWorld::Current())
        w->RaycastAll(origin, direction, hits, maxDistance, mask, triggers);
    return hits;
}
std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                     QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    // Sharing the other variant's path keeps both answers the same; this one pays for a new vector
    // on each call.
    OverlapSphereNonAlloc(center, radius, out, mask, triggers);
    return out;
}
std::size_t OverlapSphereNonAlloc(const Vec3& center, float radius, std::vector<Collider*>& out,
                                  LayerMask mask, QueryTriggerInteraction triggers) {
    // Cleared before the world is looked up, so results of an earlier call never survive when
    // there is no world. Clearing keeps the vector's capacity for reuse.
    out.clear();
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->OverlapSphere(center, radius, out, mask, triggers) : 0;
}
bool CheckSphere(const Vec3& center, float radius, LayerMask mask,
                 QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->CheckSphere(center, radius, mask, triggers);
}
void SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

}  // namespace dinosim::Physics
