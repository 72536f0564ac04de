#pragma once
// The value types of the physics module: force modes, freeze constraints, query switches, ray
// hits, and what the trigger and collision callbacks receive.
//
// Callback payloads (TriggerEvent, Collision) point at live components: they are valid for the
// duration of the callback (destruction is deferred to the end of the frame), so read them
// there and keep Ref<> handles, not pointers, if you need them later. A RaycastHit holds weak
// handles and may be kept.

#include <cstdint>
#include <span>
#include <string>

#include "platform/core/ref.h"
#include "platform/math/types.h"

namespace dinosim {

class Collider;
class Node;
class Rigidbody;

// How AddForce / AddTorque change the velocity (m: mass, dt: the fixed step).
enum class ForceMode {
    Force,           // v += F / m · dt
    Impulse,         // v += I / m
    Acceleration,    // v += a · dt   (mass-independent)
    VelocityChange,  // v += Δv       (mass-independent)
};

// Whether a query reports trigger colliders. UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Per-axis freezes of a rigidbody, as bit flags (world axes).
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(std::uint32_t(a) | std::uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(std::uint32_t(a) & std::uint32_t(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (std::uint32_t(set) & std::uint32_t(flags)) != 0;
}

// An axis-aligned box in world space, around what a query found: `collider` is the one
// collider of a static object or a free trigger, null for what belongs to a rigidbody (its
// zones, the triggers riding on it).
struct AxisBox {
    Vec3 min{0};
    Vec3 max{0};
    const Collider* collider = nullptr;
};

// The closest (or one of all) hits of a ray.
struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};      // unit, facing the ray's origin side of the surface
    float distance = 0;  // from the ray's origin
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the body the collider belongs to, if any

    // The node of the hit collider (null once it is destroyed).
    Node* node() const;
};

// One contact point of a collision, seen from the receiving side.
struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0};        // unit, pointing from the other collider toward this one
    float separation = 0;  // negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter / Stay / Exit receive. Exit carries no contacts.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Collider* thisCollider = nullptr;  // ours (a child zone of our body, perhaps)
    Rigidbody* rigidbody = nullptr;    // the other collider's body, or null if static
    std::span<const ContactPoint> contacts;
    Vec3 relativeVelocity{0};  // the other body's velocity minus ours, before the step
    Vec3 impulse{0};           // total contact impulse this step, pushing us (N·s)

    Node& node() const;  // the other collider's node
    std::size_t contactCount() const { return contacts.size(); }
    const ContactPoint& GetContact(std::size_t index) const { return contacts[index]; }
};

// What OnTriggerEnter / Stay / Exit receive.
struct TriggerEvent {
    Collider* thisCollider = nullptr;  // ours
    Collider* other = nullptr;         // the collider that entered, stays or left
    Rigidbody* otherRigidbody = nullptr;

    Node& otherNode() const;
};

}  // namespace dinosim
