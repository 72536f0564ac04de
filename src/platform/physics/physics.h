#pragma once
// Game-facing physics calls on the current engine's PhysicsWorld (found through
// Engine::Current().GetModule<PhysicsWorld>()). Queries on an engine without a physics world
// find nothing; settings add the world to the engine first.

#include <vector>

#include "platform/physics/physics_world.h"

namespace dinosim::Physics {

Vec3 gravity();
void SetGravity(const Vec3& gravity);
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool hit);
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);

bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
             float maxDistance = kInfinity, LayerMask mask = LayerMask::All(),
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
             LayerMask mask = LayerMask::All(),
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
             LayerMask mask = LayerMask::All(),
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, LayerMask mask = LayerMask::All(),
              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Linecast(const Vec3& from, const Vec3& to, LayerMask mask = LayerMask::All(),
              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
std::vector<RaycastHit> RaycastAll(
    const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
    LayerMask mask = LayerMask::All(),
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
std::vector<Collider*> OverlapSphere(
    const Vec3& center, float radius, LayerMask mask = LayerMask::All(),
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Fills `out` (cleared first) without allocating once it has grown; returns the count.
std::size_t OverlapSphereNonAlloc(
    const Vec3& center, float radius, std::vector<Collider*>& out,
    LayerMask mask = LayerMask::All(),
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool CheckSphere(const Vec3& center, float radius, LayerMask mask = LayerMask::All(),
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Pushes node moves made since the last step into the world now.
void SyncTransforms();

}  // namespace dinosim::Physics
