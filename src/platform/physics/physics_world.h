#pragma once
// The physics world: an engine module over one Bullet dynamics world. It owns every Bullet
// object; Rigidbody and Collider components register with it while they are enabled on active
// nodes (the first one adds the module to the engine if the scene did not).
//
// Each fixed step (after every FixedUpdate) it syncs moved nodes into the world, applies the
// bodies' forces, gravity and drag, steps Bullet once by the fixed step, and writes the bodies'
// poses back to their nodes. In AfterFixedStep it delivers trigger and collision callbacks for
// that step, ordered by the pair of colliders (the order they registered in): enter once, stay
// every step while touching, exit once. Exit also comes at once when a collider in contact is
// disabled, its node deactivated or destroyed. A callback receives, on the collider's node and
// on its rigidbody's node, what this collider touched.
//
// Queries see the world as of the last step, plus nodes moved since then, synced once per step
// and frame (call SyncTransforms() to see moves made in between). Layers: 32, with a symmetric
// collision matrix; queries take a layer mask and whether triggers count.

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/layers.h"
#include "platform/math/types.h"
#include "platform/physics/physics_types.h"

class btDiscreteDynamicsWorld;

namespace dinosim {

class Collider;
class Engine;
class Rigidbody;

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

class PhysicsWorld final : public EngineModule {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine's physics world, added on first use.
    static PhysicsWorld& Ensure(Engine& engine);
    // The current engine's physics world, or null when there is no engine or no world.
    static PhysicsWorld* Current();

    Vec3 gravity() const;
    void SetGravity(const Vec3& gravity);  // (0, −9.81, 0) by default
    // What QueryTriggerInteraction::UseGlobal means (true: queries hit triggers).
    bool queriesHitTriggers() const;
    void SetQueriesHitTriggers(bool hit);

    // Layer collision matrix (symmetric); every pair collides by default.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // Closest hit along a ray; direction need not be unit. A ray that starts inside a
    // collider does not hit that collider.
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                 float maxDistance = kInfinity, LayerMask mask = LayerMask::All(),
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 LayerMask mask = LayerMask::All(),
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(origin, direction, hit, maxDistance, mask, triggers);
    }
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                 LayerMask mask = LayerMask::All(),
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit,
                  LayerMask mask = LayerMask::All(),
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Linecast(const Vec3& from, const Vec3& to, LayerMask mask = LayerMask::All(),
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Raycast as if `ignored` (its zones and the triggers riding on it) were not there: a body
    // looking out from inside itself. The same hit as the nearest of RaycastAll's that is not on
    // `ignored`, without gathering the others.
    bool RaycastPast(const Rigidbody* ignored, const Vec3& origin, const Vec3& direction,
                     RaycastHit& hit, float maxDistance = kInfinity,
                     LayerMask mask = LayerMask::All(),
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Whether anything but `ignored` lies along the ray; stops at the first such hit found.
    bool RayBlockedPast(const Rigidbody* ignored, const Vec3& origin, const Vec3& direction,
                        float maxDistance = kInfinity, LayerMask mask = LayerMask::All(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first (at most one per collider). Returns the count.
    std::size_t RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& hits,
                           float maxDistance = kInfinity, LayerMask mask = LayerMask::All(),
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders overlapping the sphere, in registration order. `out` is cleared first.
    std::size_t OverlapSphere(
        const Vec3& center, float radius, std::vector<Collider*>& out,
        LayerMask mask = LayerMask::All(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    std::vector<Collider*> OverlapSphere(
        const Vec3& center, float radius, LayerMask mask = LayerMask::All(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool CheckSphere(const Vec3& center, float radius, LayerMask mask = LayerMask::All(),
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The broad phase's boxes of whatever may hold a collider on `mask` within min..max (a
    // body's box when any of its zones is on the mask), in no particular order; `out` is
    // cleared first. No narrow phase: a cheap, conservative look at what a query there could
    // meet, so that a caller can leave out queries that cannot hit. Returns the count.
    std::size_t OverlapBounds(
        const Vec3& min, const Vec3& max, std::vector<AxisBox>& out,
        LayerMask mask = LayerMask::All(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Pushes node moves made since the last step into the world now.
    void SyncTransforms();

    std::size_t bodyCount() const;
    std::size_t colliderCount() const;
    // The Bullet world underneath, for benchmarks that measure it against our step.
    btDiscreteDynamicsWorld& bulletWorld();

    // Work counts, for tests that hold building to a cost that does not grow with the world.
    // Refreshing or removing an object already in the world makes Bullet scan its whole pair
    // cache: `pairsScanned` adds up the pairs those scans went through.
    struct Stats {
        std::size_t bodiesAdded = 0;
        std::size_t pairCacheScans = 0;
        std::size_t pairsScanned = 0;
        std::size_t idlePairsDropped = 0;  // pairs of sleeping bodies that touch nowhere
        std::size_t zonesPlaced = 0;       // zone poses written into their bodies' compounds
        std::size_t restingBodies = 0;     // held bodies the next step passes over
    };
    const Stats& stats() const;

    void FixedStep(double dt) override;
    void AfterFixedStep() override;

    struct Impl;

  private:
    friend class Collider;
    friend class Rigidbody;

    void Register(Collider& collider);
    // Exits are delivered unless the collider is being freed without having been disabled.
    void Unregister(Collider& collider, bool deliverExits = true);
    void Rebuild(Collider& collider);  // size, center, material or trigger flag changed
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Rebuild(Rigidbody& body);  // mass, kinematic, constraints or mass properties changed
    void SetHeldAsleep(Rigidbody& body, bool held);

    std::unique_ptr<Impl> impl_;
};

}  // namespace dinosim
