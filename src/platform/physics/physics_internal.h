#pragma once
// Inside the physics module only: the world's records of registered colliders and bodies, the
// Bullet objects they own, and conversions between our math types and Bullet's.
//
// Every Bullet collision object's user pointer is the ObjectInfo of the record it belongs to;
// every collider shape's user pointer is its ColliderEntry (read by the compound child filter).

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/layers.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_pairs.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/step_pair_cache.h"
#include "platform/physics/touching_manifolds.h"
#include "platform/physics/zone_filter.h"

namespace dinosim {
class Node;
}

namespace dinosim::physics_detail {

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 ToVec(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat ToQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vec3& p, const Quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

// Which layers collide: bit b of masks[a] is set when layers a and b collide.
struct CollisionMatrix {
    std::array<std::uint32_t, kLayerCount> masks;
    CollisionMatrix() { masks.fill(0xffffffffu); }
    bool Collide(int a, int b) const { return (masks[a & 31] >> (b & 31)) & 1u; }
    // Some layer of `a` collides with some layer of `b`.
    bool AnyCollide(std::uint32_t a, std::uint32_t b) const {
        while (a) {
            const int layer = std::countr_zero(a);
            if (masks[layer] & b) return true;
            a &= a - 1;
        }
        return false;
    }
};

struct BodyEntry;
struct ColliderEntry;

// What a Bullet collision object stands for.
struct ObjectInfo {
    BodyEntry* body = nullptr;          // the rigidbody: its compound, or a trigger riding on it
    ColliderEntry* collider = nullptr;  // the one collider of a standalone object
    std::uint32_t layerBits = 0;        // layers of the colliders in the object
    bool trigger = false;
};

struct ColliderEntry {
    // What the pose sync reads for every moved zone, together at the front of the record: the
    // sync asks for the records of the bodies ahead a line or two each.
    Node* node = nullptr;  // the component's node, read every step without touching the component
    std::uint64_t seenPose = 0;  // the node's pose version when it was last read
    int layer = 0;
    int childIndex = -1;  // in the owner's compound
    Vec3 childPos{0};     // pose in the owner's frame as last placed
    Quat childRot{1, 0, 0, 0};
    Vec3 shapeScale{1};    // absolute world scale the shape was built for
    Vec3 originOffset{0};  // see ShapeOriginOffset, worked out when the shape is built
    std::unique_ptr<btCollisionShape> shape;  // null for an empty height field

    Collider* component = nullptr;
    std::uint32_t id = 0;  // registration order: events are ordered by it
    bool trigger = false;
    bool touchesTerrain = true;
    bool resyncSolids = true;  // read every zone at the next sync, moved or not
    const CollisionMatrix* matrix = nullptr;

    std::shared_ptr<const void> shapeData;
    Vec3 shapeOffset{0};

    BodyEntry* body = nullptr;  // owner (compound child or riding trigger); null when static

    std::unique_ptr<btCollisionObject> object;  // standalone: static colliders and triggers
    ObjectInfo info;
    Vec3 placedPos{0};  // node world pose the standalone object was placed for
    Quat placedRot{1, 0, 0, 0};

    std::uint32_t pairCount = 0;  // contact pairs that name this collider
    std::size_t slot = 0;         // index in Impl::colliders
};

// A body's compound of zones. Its children's bounds live in the compound's tree, whose root is
// their union: the body's bounds after its zones moved are read from there rather than from
// every zone again.
class ZoneCompound final : public btCompoundShape {
  public:
    ZoneCompound() : btCompoundShape(/*enableDynamicAabbTree=*/true, 0) {}
    void RefitLocalBounds() {
        const btDbvtNode* root = m_dynamicAabbTree ? m_dynamicAabbTree->m_root : nullptr;
        if (!root) {
            recalculateLocalAabb();
            return;
        }
        m_localAabbMin = root->volume.Mins();
        m_localAabbMax = root->volume.Maxs();
    }
};

struct BodyEntry {
    // The first line is what the passes over bodies held asleep read.
    Rigidbody* component = nullptr;
    Node* node = nullptr;  // the component's node
    std::unique_ptr<ZoneCompound> compound;
    std::unique_ptr<btRigidBody> body;
    ObjectInfo info;
    bool kinematic = false;
    bool detectCollisions = true;
    // A held body at rest: asleep, nothing asked of it and nothing moved on or below its node
    // since the step that left it so. Every per-step pass leaves it out (Impl::resting).
    bool resting = false;
    bool stirred = false;  // a force, move, velocity or wake-up was asked for since then
    std::vector<ColliderEntry*> solids;  // compound children, by child index
    std::vector<ColliderEntry*> triggers;
    // The nodes on the zones' paths up to the body, each once, parents before children: the
    // sync reads a body's marks in one pass over them instead of walking up from every zone,
    // and asks for all of them ahead. Made again when the zones change or any node changed
    // parent since (pathsMadeAt against Node::reparentsSoFar()).
    struct PathNode {
        Node* node = nullptr;
        std::int32_t parent = -1;  // index in `paths`; -1: the body's node
    };
    std::vector<PathNode> paths;
    // By child index: the zone's node in `paths`, or one of these.
    static constexpr std::int32_t kOnBody = -1, kNotUnderBody = -2;
    std::vector<std::int32_t> zonePath;
    bool pathsStale = true;
    std::uint64_t pathsMadeAt = 0;
    // The nodes of the compound's tree of zones. Bullet moves a zone by taking its leaf out and
    // putting it back, which frees one inner node and takes it up again at once: once a rebuilt
    // tree has had a zone moved, it keeps the same nodes from step to step, so the sync asks
    // for all of them before it moves the body's zones. Noted again after a rebuild.
    std::vector<const btDbvtNode*> treeNodes;
    bool treeNodesStale = true;
    Vec3 com{0};      // centre of mass in the node frame
    Vec3 inertia{1};  // diagonal, in the node frame

    Vec3 nodePos{0};  // node world pose last written or read
    Quat nodeRot{1, 0, 0, 0};
    std::uint64_t seenPose = 0;  // the node's pose version when it was last read
    bool resyncSolids = true;    // read every zone at the next sync, moved or not
    Vec3 zoneScale{0};           // the node's world scale when its zones were last placed
    bool zoneScaleUniform = true;
    Vec3 preStepPos{0};  // centre of mass before the step
    Quat preStepRot{1, 0, 0, 0};
    Vec3 preStepVelocity{0};
    bool steppedAwake = false;
    bool writeNode = false;   // a move this step must reach the node
    bool pendingAdd = false;  // waits to enter the Bullet world (AddPendingBodies)
    std::size_t slot = 0;
    std::size_t heldSlot = kNotHeld;  // index in Impl::heldAsleep
    static constexpr std::size_t kNotHeld = ~std::size_t(0);
};

// A pair of colliders in contact (or overlapping, for triggers); `a` has the lower id.
struct ContactPair {
    std::uint64_t key = 0;  // see PairKey; 0 while the record is unused
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
    bool trigger = false;
    bool entered = false;  // Enter sent
    bool heardA = false;   // a's side was told the Enter (so it is told the Exit)
    bool heardB = false;
    bool ended = false;  // ended by a callback; erased once the delivery is over
    std::uint64_t seenStep = 0;
    Ref<Rigidbody> bodyA;  // as last seen: exits name them even after a body has left
    Ref<Rigidbody> bodyB;
    std::vector<ContactPoint> contacts;  // a's view, rebuilt each step
    Vec3 impulseOnA{0};

    // A record taken up again for another pair (its contact list keeps its room).
    void Reset() {
        std::vector<ContactPoint> keep = std::move(contacts);
        *this = ContactPair{};
        keep.clear();
        contacts = std::move(keep);
    }
};

enum class EventPhase : std::uint8_t { Enter, Stay, Exit };

struct PendingEvent {
    EventPhase phase = EventPhase::Stay;
    bool trigger = false;
    std::uint64_t key = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    Rigidbody* bodyA = nullptr;
    Rigidbody* bodyB = nullptr;
    // The nodes the event goes to, as the components name them: the colliders' nodes and
    // their bodies' nodes (null without a body). Delivery reads them without the components.
    Node* nodeA = nullptr;
    Node* nodeB = nullptr;
    Node* bodyNodeA = nullptr;
    Node* bodyNodeB = nullptr;
    ContactPair* pair = nullptr;  // events of this step: the live pair
    bool toA = false;             // exits without a live pair: which sides heard the Enter
    bool toB = false;
    Vec3 relativeVelocityA{0};  // b's velocity minus a's
    Vec3 impulseA{0};
};

// What a query accepts: colliders on the mask's layers, triggers if asked for.
struct QueryFilter {
    LayerMask mask;
    bool hitTriggers = true;

    bool Accepts(const ObjectInfo* info) const {
        return info && (info->layerBits & mask.bits) && (!info->trigger || hitTriggers);
    }
    bool Accepts(const ColliderEntry* c) const {
        return c && mask.Contains(c->layer) && (!c->trigger || hitTriggers);
    }
    bool Accepts(const btBroadphaseProxy* proxy) const;
};

// Refuses pairs that can produce neither a response nor an event. Asked once, when the
// broadphase first pairs two objects: whatever changes the answer (layers, the collision
// matrix, the kinematic and detect-collisions switches) takes the objects out of their pairs
// and lets the broadphase pair them again, so the dispatcher need not ask again every step.
bool ShouldPair(const ObjectInfo* a, const ObjectInfo* b, const CollisionMatrix& matrix);

class PairFilter final : public btOverlapFilterCallback {
  public:
    explicit PairFilter(const CollisionMatrix& matrix) : matrix_(matrix) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

  private:
    const CollisionMatrix& matrix_;
};

inline const ObjectInfo* InfoOf(const btCollisionObject* object) {
    return object ? static_cast<const ObjectInfo*>(object->getUserPointer()) : nullptr;
}

inline bool QueryFilter::Accepts(const btBroadphaseProxy* proxy) const {
    return Accepts(InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
}

// Writes what the compound child filter needs on the collider's Bullet shape (zone_filter.h).
// Stamped again when the layer, the terrain flag or the collision matrix changes.
void StampShape(ColliderEntry& entry);

// The collider a contact or hit on `object` belongs to; `childIndex` picks the compound child.
ColliderEntry* ResolveCollider(const btCollisionObject* object, int childIndex);

// Pose and scale of `node` relative to `ancestor` (null: the world), in one walk up.
void PoseIn(const Node& node, const Node* ancestor, Vec3& pos, Quat& rot, Vec3& scale);
// From the collider node's origin to its Bullet shape's origin, in the node's rotated frame.
Vec3 ShapeOriginOffset(const ColliderEntry& entry);

// What Rigidbody::Sleep does to a dynamic body.
inline void PutToSleep(btRigidBody& body) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setActivationState(ISLAND_SLEEPING);
}

// 1 for every world axis a body may turn about, 0 for a frozen one.
inline Vec3 FreeRotationAxes(RigidbodyConstraints c) {
    using RC = RigidbodyConstraints;
    return Vec3(HasAny(c, RC::FreezeRotationX) ? 0 : 1, HasAny(c, RC::FreezeRotationY) ? 0 : 1,
                HasAny(c, RC::FreezeRotationZ) ? 0 : 1);
}

// What Bullet is told about rotation freezes: all or nothing. Bullet scales the inverse inertia
// by its angular factor on one side only (I⁻¹·F); once the body has turned, that product is not
// symmetric, and for a long body with one axis frozen a contact's effective mass can come out
// near zero or negative — the solver then answers with an enormous impulse. Partial freezes are
// therefore applied by us around the step (see AfterStep), never by Bullet.
inline btVector3 BulletAngularFactor(RigidbodyConstraints c) {
    return FreeRotationAxes(c) == Vec3(0) ? btVector3(0, 0, 0) : btVector3(1, 1, 1);
}

}  // namespace dinosim::physics_detail

namespace dinosim {

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    physics_detail::CollisionMatrix matrix;
    Vec3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;

    // Records first, so they outlive the Bullet world that refers to their objects.
    std::vector<std::unique_ptr<physics_detail::ColliderEntry>> colliders;
    // By slot in `colliders`: 1 for a static collider or trigger with a Bullet object of its
    // own. The sync walks these flags instead of every zone's record.
    std::vector<std::uint8_t> staticObjects;
    std::vector<std::unique_ptr<physics_detail::BodyEntry>> bodies;
    std::uint32_t nextColliderId = 1;
    std::vector<physics_detail::BodyEntry*> pendingAdds;
    std::vector<physics_detail::BodyEntry*> heldAsleep;  // put to sleep at every step's head
    // By slot in `bodies`: the node of a resting body (see BodyEntry::resting), else null, so
    // the passes over all bodies skip the resting ones without reading their records.
    std::vector<const Node*> resting;
    PhysicsWorld::Stats stats;

    btDefaultCollisionConfiguration config;
    physics_detail::StepDispatcher dispatcher;
    physics_detail::StepPairCache pairCache;  // before the broadphase that uses it
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_detail::PairFilter pairFilter;
    physics_detail::StepWorld world;

    bool aabbsStale = false;
    bool pairsStale = false;            // the collision matrix changed
    std::uint64_t syncedFrame = ~0ull;  // queries sync node moves once per frame and step
    std::uint64_t syncedStep = ~0ull;
    std::vector<physics_detail::ColliderEntry*> rebuildScratch;
    std::vector<std::uint8_t> pathMarks;  // by path node: a move marked on it or above it
    std::vector<physics_detail::ColliderEntry*> overlapScratch;

    // Contacts and events.
    physics_detail::PairTable<physics_detail::ContactPair> pairs;
    std::uint64_t stepCount = 0;
    std::vector<physics_detail::PendingEvent> events;
    std::vector<physics_detail::PendingEvent> raised;  // exits raised by callbacks
    std::vector<std::uint64_t> endedKeys;
    std::vector<ContactPoint> flippedContacts;  // b's view of the pair being delivered
    bool delivering = false;

    // Registration and placement (physics_world.cpp).
    physics_detail::BodyEntry* FindOwner(const Collider& collider,
                                         const physics_detail::BodyEntry* skip) const;
    void BuildShape(physics_detail::ColliderEntry& entry, const Vec3& absScale);
    void Place(physics_detail::ColliderEntry& entry, physics_detail::BodyEntry* owner,
               bool rebuildOwner);
    void Unplace(physics_detail::ColliderEntry& entry, bool rebuildOwner);
    void CreateStandalone(physics_detail::ColliderEntry& entry);
    void RebuildCompound(physics_detail::BodyEntry& body);
    void ApplyBodyFlags(physics_detail::BodyEntry& body);
    void UpdateLayerBits(physics_detail::BodyEntry& body);
    void RebuildCollider(physics_detail::ColliderEntry& entry);
    void AddPendingBodies();
    void Hold(physics_detail::BodyEntry& body, bool held);
    void PutHeldToSleep();
    void SetResting(physics_detail::BodyEntry& body, bool resting);
    // After the step: held bodies Bullet woke leave their rest, idle ones come to rest.
    void SettleHeld(float dt);
    void NoteScan();  // before Bullet scans the pair cache for one object

    // Sync and step (physics_step.cpp).
    void SyncTransforms();
    void SyncStandalone(physics_detail::ColliderEntry& entry);
    void EnsureQueryable();
    // Fills overlapScratch with the colliders touching the sphere, by id (physics_queries.cpp).
    bool OverlapSphere(const Vec3& center, float radius, const physics_detail::QueryFilter& filter,
                       bool stopAtFirst);
    void ApplyForcesAndDrag(physics_detail::BodyEntry& body, float dt);
    void DropIdlePairs();
    int stepsToIdleSweep = 0;
    btManifoldArray manifoldScratch;
    void AfterStep(physics_detail::BodyEntry& body, float dt);

    // Contacts and events (contact_events.cpp).
    void CollectContacts();
    void EndPairsOf(physics_detail::ColliderEntry& entry, bool deliverExits);
    void Deliver();
};

}  // namespace dinosim
