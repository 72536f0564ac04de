// One fixed step of the physics world: nodes moved by hand go into the world, forces, gravity
// and drag change the velocities, Bullet solves and integrates once, and the bodies write their
// poses back to their nodes (with freezes and the depenetration limit applied).
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

using namespace physics_detail;

namespace {

void Teleport(btDiscreteDynamicsWorld& world, BodyEntry& body, const Vec3& pos, const Quat& rot) {
    body.nodePos = pos;
    body.nodeRot = rot;
    btRigidBody& b = *body.body;
    const btTransform t = ToBt(pos + rot * body.com, rot);
    // Both transforms: a teleport carries no velocity, for kinematic bodies too.
    b.setWorldTransform(t);
    b.setInterpolationWorldTransform(t);
    b.updateInertiaTensor();
    if (!body.kinematic) b.activate(true);
    // Awake objects get their bounds from the step (or the next query) anyway.
    if (b.isInWorld() && !b.isActive()) world.updateSingleAabb(&b);
}

// Relative poses worked out from world poses carry rounding of the world coordinates; a change
// below this is no move.
bool Moved(const Vec3& now, const Vec3& before) {
    const Vec3 d = glm::abs(now - before);
    return glm::any(glm::greaterThan(d, Vec3(1e-5f)));
}
bool Moved(const Quat& now, const Quat& before) {
    return std::abs(glm::dot(now, before)) < 1 - 1e-7f;
}

// Scales of compound children are products taken in another order than the shape's own, so
// they are compared with a tolerance.
bool ScaleChanged(const Vec3& now, const Vec3& built) {
    const Vec3 d = glm::abs(now - built);
    return glm::any(glm::greaterThan(d, 1e-5f * glm::max(glm::abs(built), Vec3(1))));
}

// The turn of a unit quaternion as axis · angle (shortest way round), and back.
Vec3 RotationVector(Quat q) {
    if (q.w < 0) q = -q;
    const Vec3 v(q.x, q.y, q.z);
    const float s = glm::length(v);
    if (s < 1e-12f) return 2.0f * v;
    return v * (2.0f * std::atan2(s, q.w) / s);
}

Quat FromRotationVector(const Vec3& turn) {
    const float angle = glm::length(turn);
    if (angle < 1e-12f) return glm::normalize(Quat(1, 0.5f * turn.x, 0.5f * turn.y, 0.5f * turn.z));
    return glm::angleAxis(angle, turn / angle);
}

// The per-body passes go through thousands of records that lie apart in memory; asking for
// those of a few bodies ahead lets their cache misses overlap instead of following each other.
// Always inlined: as a call of its own, the compiler finds it has no effect and drops it.
// Resting bodies (see BodyEntry::resting) are passed over, so nothing is asked for them.
[[gnu::always_inline]] inline void PrefetchAhead(
    const std::vector<std::unique_ptr<BodyEntry>>& bodies, const std::vector<const Node*>& resting,
    std::size_t i) {
    constexpr std::size_t kEntryAhead = 16, kObjectsAhead = 8;
    if (i + kEntryAhead < bodies.size() && !resting[i + kEntryAhead])
        __builtin_prefetch(bodies[i + kEntryAhead].get());
    if (i + kObjectsAhead >= bodies.size() || resting[i + kObjectsAhead]) return;
    const BodyEntry& next = *bodies[i + kObjectsAhead];
    const auto* node = reinterpret_cast<const char*>(next.node);
    const auto* body = reinterpret_cast<const char*>(next.body.get());
    const auto* component = reinterpret_cast<const char*>(next.component);
    // The lines each pass reads: a node's transform and world pose lie in its first three, a
    // rigidbody component spans five, and Bullet's body keeps its pose, activation and velocity
    // in lines 0, 1, 3 and 6.
    for (int line = 0; line < 3; ++line) __builtin_prefetch(node + 64 * line);
    for (int line = 0; line < 5; ++line) __builtin_prefetch(component + 64 * line);
    for (int line : {0, 1, 3, 6}) __builtin_prefetch(body + 64 * line);
}

// The body's zone paths (BodyEntry::paths), made again from the zones' nodes up.
void MakeZonePaths(BodyEntry& body) {
    auto& paths = body.paths;
    paths.clear();
    body.zonePath.assign(body.solids.size(), BodyEntry::kNotUnderBody);
    const Node* top = body.node;
    std::vector<Node*> chain;
    for (std::size_t k = 0; k < body.solids.size(); ++k) {
        Node* n = body.solids[k]->node;
        if (n == top) {
            body.zonePath[k] = BodyEntry::kOnBody;
            continue;
        }
        chain.clear();
        for (; n && n != top; n = n->parent()) chain.push_back(n);
        if (!n) continue;
        std::int32_t parent = -1;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            std::int32_t at = -1;
            for (std::size_t i = 0; i < paths.size() && at < 0; ++i) {
                if (paths[i].node == *it) at = std::int32_t(i);
            }
            if (at < 0) {
                at = std::int32_t(paths.size());
                paths.push_back({*it, parent});
            }
            parent = at;
        }
        body.zonePath[k] = parent;
    }
    body.pathsStale = false;
    body.pathsMadeAt = Node::reparentsSoFar();
}

// The nodes of the body's tree of zones (BodyEntry::treeNodes), read while they are in the cache
// from the moves just made.
void NoteTreeNodes(BodyEntry& body) {
    auto& nodes = body.treeNodes;
    nodes.clear();
    body.treeNodesStale = false;
    const btDbvt* tree = body.compound->getDynamicAabbTree();
    if (!tree || !tree->m_root) return;
    nodes.push_back(tree->m_root);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i]->isleaf()) continue;
        nodes.push_back(nodes[i]->childs[0]);
        nodes.push_back(nodes[i]->childs[1]);
    }
}

bool PathsHold(const BodyEntry& body) {
    return !body.pathsStale && body.pathsMadeAt == Node::reparentsSoFar();
}

// The zones of the bodies about to be synced, in stages that each read what the stage before
// asked for: four bodies ahead the lists of zones, path nodes and tree nodes and the compound,
// three ahead the zones' records and every node on their paths, two ahead the shapes, Bullet's
// child records and the nodes of the compound's tree. A body's zones and bones lie all over
// memory; asked for one at a time they would make every zone wait for its own reads.
bool ZonesWillBeRead(const BodyEntry& body) {
    return body.resyncSolids || body.node->movedBelow();
}

[[gnu::always_inline]] inline void PrefetchLines(const void* data, std::size_t bytes) {
    const auto* at = static_cast<const char*>(data);
    for (std::size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(at + offset);
}

[[gnu::always_inline]] inline void PrefetchZonesAhead(
    const std::vector<std::unique_ptr<BodyEntry>>& bodies, const std::vector<const Node*>& resting,
    std::size_t i) {
    const std::size_t n = bodies.size();
    // A resting body's zones are read only after a move, which is rare.
    const auto willRead = [&](std::size_t k) {
        return k < n && !resting[k] && ZonesWillBeRead(*bodies[k]);
    };
    if (willRead(i + 4)) {
        const BodyEntry& b = *bodies[i + 4];
        PrefetchLines(b.solids.data(), b.solids.size() * sizeof(ColliderEntry*));
        if (PathsHold(b)) {
            PrefetchLines(b.paths.data(), b.paths.size() * sizeof(BodyEntry::PathNode));
            PrefetchLines(b.zonePath.data(), b.zonePath.size() * sizeof(std::int32_t));
        }
        PrefetchLines(b.treeNodes.data(), b.treeNodes.size() * sizeof(const btDbvtNode*));
        __builtin_prefetch(b.compound.get());
    }
    if (willRead(i + 3)) {
        const BodyEntry& b = *bodies[i + 3];
        for (const ColliderEntry* zone : b.solids) {
            const auto* entry = reinterpret_cast<const char*>(zone);
            __builtin_prefetch(entry);
            __builtin_prefetch(entry + 64);
            __builtin_prefetch(entry + offsetof(ColliderEntry, shape));
        }
        if (PathsHold(b)) {
            for (const BodyEntry::PathNode& p : b.paths) p.node->PrefetchTransform();
        }
    }
    if (willRead(i + 2)) {
        const BodyEntry& b = *bodies[i + 2];
        const btCompoundShapeChild* children = b.compound->getChildList();
        for (const ColliderEntry* zone : b.solids) {
            const auto* child = reinterpret_cast<const char*>(children + zone->childIndex);
            __builtin_prefetch(child);
            __builtin_prefetch(child + sizeof(btCompoundShapeChild) - 1);
            __builtin_prefetch(zone->shape.get());
        }
        // (A list noted before a rebuild may name freed nodes: asking for them is harmless.)
        for (const btDbvtNode* node : b.treeNodes) {
            __builtin_prefetch(node);
            __builtin_prefetch(reinterpret_cast<const char*>(node + 1) - 1);
        }
    }
}

// Which of a body's zones (bit k for zone k; from the 64th on, all) may sit elsewhere in the body
// than when they were placed: those with a move marked on their path up to the body. A zone on
// the body's own node is always read (a layer change marks nothing below the body), and so is one
// not under it. One pass over the path nodes, parents first, carries each mark down to the
// zones below it (`marks`, by path node).
std::uint64_t ZonesToRead(const BodyEntry& body, std::vector<std::uint8_t>& marks) {
    const auto& paths = body.paths;
    if (marks.size() < paths.size()) marks.resize(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const BodyEntry::PathNode& p = paths[i];
        marks[i] = p.node->movedBelow() || (p.parent >= 0 && marks[std::size_t(p.parent)]);
    }
    const std::size_t zones = body.solids.size();
    std::uint64_t read = zones > 64 ? ~0ull << 63 : 0;
    for (std::size_t k = 0; k < zones && k < 64; ++k) {
        const std::int32_t at = body.zonePath[k];
        if (at < 0 || marks[std::size_t(at)]) read |= 1ull << k;
    }
    return read;
}

// A pair of bodies that both sleep and touch nowhere does nothing in a step, yet Bullet walks
// every pair twice per step (islands, dispatch): where thousands of far creatures sleep side by
// side, such pairs outnumber all others. They are dropped every this many steps.
constexpr int kIdleSweepSteps = 8;

// A dynamic body asleep whose broadphase entry has not moved for a while (it sits in the
// broadphase's fixed tree). The first bounds update after it wakes takes it out of that tree,
// and the broadphase then pairs it again with everything it overlaps.
bool Dormant(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ObjectInfo* info = InfoOf(object);
    return info && info->body && !info->collider && !info->body->kinematic &&
           object->getActivationState() == ISLAND_SLEEPING &&
           static_cast<const btDbvtProxy*>(proxy)->stage == btDbvtBroadphase::STAGECOUNT;
}

bool HasContactPoints(const btBroadphasePair& pair, btManifoldArray& scratch) {
    if (!pair.m_algorithm) return false;
    scratch.resize(0);
    pair.m_algorithm->getAllContactManifolds(scratch);
    for (int i = 0; i < scratch.size(); ++i) {
        if (scratch[i]->getNumContacts() > 0) return true;
    }
    return false;
}

void WriteNode(BodyEntry& body, const Vec3& pos, const Quat& rot) {
    Node& node = *body.node;
    node.SetPosition(pos);
    node.SetRotation(rot);
    // Read back what the node holds, so the next sync sees no hand-made move.
    const Node::WorldPose& pose = node.worldPose();
    body.nodePos = pose.position;
    body.nodeRot = pose.rotation;
    body.seenPose = pose.version;
}

}  // namespace

void PhysicsWorld::FixedStep(double dt) {
    Impl& w = *impl_;
    const float step = float(dt);
    if (step <= 0) return;
    Engine* engine = Engine::TryCurrent();
    FrameProfile unused;
    FrameProfile& profile = engine ? engine->profile() : unused;
    {
        StageTimer timer(profile, FrameStage::PoseSync);
        w.PutHeldToSleep();
        w.SyncTransforms();
        for (std::size_t i = 0; i < w.bodies.size(); ++i) {
            if (w.resting[i]) continue;
            PrefetchAhead(w.bodies, w.resting, i);
            w.ApplyForcesAndDrag(*w.bodies[i], step);
        }
    }
    {
        StageTimer timer(profile, FrameStage::Bullet);
        if (--w.stepsToIdleSweep <= 0) {
            w.stepsToIdleSweep = kIdleSweepSteps;
            w.DropIdlePairs();
        }
        w.world.stepSimulation(step, 0, step);
    }
    {
        StageTimer timer(profile, FrameStage::PoseSync);
        for (std::size_t i = 0; i < w.bodies.size(); ++i) {
            if (w.resting[i]) continue;
            PrefetchAhead(w.bodies, w.resting, i);
            w.AfterStep(*w.bodies[i], step);
        }
        w.SettleHeld(step);
    }
    w.aabbsStale = true;
    if (engine) {
        w.syncedFrame = engine->time().frameCount;
        w.syncedStep = engine->time().fixedStepCount;
    }
}

// Bodies resting against each other keep their pair (and their contacts and events); only pairs
// whose bounds merely overlap go. Without them, a body woken by a neighbour wakes the bodies it
// only overlaps one step later, once it moves (Bullet's islands follow overlapping bounds).
void PhysicsWorld::Impl::DropIdlePairs() {
    btOverlappingPairCache& cache = *broadphase.getOverlappingPairCache();
    btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    // From the end: removing a pair moves the last one into its place, already looked at.
    for (int i = pairs.size() - 1; i >= 0; --i) {
        const btBroadphasePair& pair = pairs[i];
        if (!Dormant(pair.m_pProxy0) || !Dormant(pair.m_pProxy1)) continue;
        if (HasContactPoints(pair, manifoldScratch)) continue;
        cache.removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, &dispatcher);
        ++stats.idlePairsDropped;
    }
}

void PhysicsWorld::AfterFixedStep() {
    impl_->CollectContacts();
    impl_->Deliver();
}

// The held bodies' records a few ahead and, of those not at rest (`all`: of every one), their
// Bullet bodies' activation (line 3) and velocities (line 6).
[[gnu::always_inline]] static inline void PrefetchHeldAhead(const std::vector<BodyEntry*>& held,
                                                            std::size_t i, bool all) {
    constexpr std::size_t kEntryAhead = 8, kBodyAhead = 4;
    if (i + kEntryAhead < held.size()) __builtin_prefetch(held[i + kEntryAhead]);
    if (i + kBodyAhead >= held.size()) return;
    const BodyEntry& next = *held[i + kBodyAhead];
    if (next.resting && !all) return;
    const auto* body = reinterpret_cast<const char*>(next.body.get());
    __builtin_prefetch(body + 64 * 3);
    __builtin_prefetch(body + 64 * 6);
}

void PhysicsWorld::Impl::PutHeldToSleep() {
    for (std::size_t i = 0; i < heldAsleep.size(); ++i) {
        PrefetchHeldAhead(heldAsleep, i, false);
        BodyEntry& body = *heldAsleep[i];
        if (body.kinematic) continue;
        btRigidBody& b = *body.body;
        if (body.resting) {
            // Still asleep with its velocities zeroed: only Bullet's step (see SettleHeld) or
            // a call that stirs it wakes it.
            if (!body.stirred) continue;
            SetResting(body, false);
        }
        PutToSleep(b);
    }
}

// A held body comes to rest after a step that left it as it was: asleep, not stepped, nothing
// written to its node, and nothing moved on or below its (root) node, which has no triggers to
// follow it. Until something stirs it every pass of the step would do nothing with it, so they
// leave it out. Bullet may still wake it (an awake neighbour's island): then it takes the
// after-step write-back it would have had, here.
void PhysicsWorld::Impl::SettleHeld(float dt) {
    std::size_t atRest = 0;
    for (std::size_t i = 0; i < heldAsleep.size(); ++i) {
        PrefetchHeldAhead(heldAsleep, i, true);
        BodyEntry& body = *heldAsleep[i];
        if (body.kinematic) continue;
        btRigidBody& b = *body.body;
        if (body.resting) {
            if (b.getActivationState() == ISLAND_SLEEPING) {
                ++atRest;
                continue;
            }
            SetResting(body, false);
            AfterStep(body, dt);
            continue;
        }
        const Node& node = *body.node;
        if (body.steppedAwake || body.writeNode || body.resyncSolids || body.pendingAdd ||
            b.getActivationState() != ISLAND_SLEEPING || !b.isInWorld() || node.parent() ||
            node.movedBelow() || !body.triggers.empty())
            continue;
        SetResting(body, true);
        ++atRest;
    }
    stats.restingBodies = atRest;
}

void PhysicsWorld::Impl::EnsureQueryable() {
    AddPendingBodies();
    const Engine* engine = Engine::TryCurrent();
    const std::uint64_t frame = engine ? engine->time().frameCount : 0;
    const std::uint64_t step = engine ? engine->time().fixedStepCount : 0;
    if (frame != syncedFrame || step != syncedStep) {
        SyncTransforms();
        syncedFrame = frame;
        syncedStep = step;
    }
    if (aabbsStale) {
        world.updateAabbs();
        aabbsStale = false;
    }
}

// --- node poses into the world ---------------------------------------------------------

void PhysicsWorld::Impl::SyncTransforms() {
    AddPendingBodies();
    if (pairsStale) {
        // The collision matrix changed: every pair is filtered again.
        pairsStale = false;
        for (auto& body : bodies) {
            if (body->body->isInWorld()) world.refreshBroadphaseProxy(body->body.get());
        }
        for (auto& collider : colliders) {
            StampShape(*collider);
            if (collider->object) world.refreshBroadphaseProxy(collider->object.get());
        }
    }
    rebuildScratch.clear();
    // Only what moved is read: a node's pose version tells whether it or an ancestor moved
    // since the pose was last read.
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (const Node* still = resting[i]) {
            // Unless its node was moved by hand, a resting body is where it was.
            if (!still->movedBelow()) continue;
            SetResting(*bodies[i], false);
        }
        PrefetchAhead(bodies, resting, i);
        PrefetchZonesAhead(bodies, resting, i);
        BodyEntry& body = *bodies[i];
        Node& node = *body.node;
        // A scene root with nothing moved on it or below it since the last look (a sleeping
        // creature) is where it was: its pose is not even read.
        if (!node.movedBelow() && !body.resyncSolids && !node.parent()) {
            for (ColliderEntry* trigger : body.triggers) SyncStandalone(*trigger);
            continue;
        }
        const Node::WorldPose& pose = node.worldPose();
        const Vec3 pos = pose.position;
        const Quat rot = pose.rotation;
        const Vec3 scale = pose.scale;
        if (pose.version != body.seenPose) {
            body.seenPose = pose.version;
            if (pos != body.nodePos || rot != body.nodeRot) Teleport(world, body, pos, rot);
        }

        for (ColliderEntry* trigger : body.triggers) SyncStandalone(*trigger);
        // Nothing under the body moved since the last look (a sleeping creature's skeleton):
        // its zones are where they were. Layer changes are seen when the zones are read.
        if (!node.movedBelow() && !body.resyncSolids) continue;
        // A body that moved as a whole (a creature turning its root) carries its zones along:
        // their places in the body are what they were, and working them out again from world
        // poses would only add rounding. Only zones below a move are read, unless the body's
        // scale changed, which scales every zone's place.
        const bool readAll = body.resyncSolids || pose.scale != body.zoneScale ||
                             pose.uniform != body.zoneScaleUniform;
        if (!PathsHold(body)) MakeZonePaths(body);
        const std::uint64_t toRead = readAll ? ~0ull : ZonesToRead(body, pathMarks);
        body.resyncSolids = false;
        body.zoneScale = pose.scale;
        body.zoneScaleUniform = pose.uniform;
        node.ClearMovedBelow();
        // The marks are all read: every marked node on a path lies on a zone read below, so
        // the paths are clear once those zones are placed.
        for (const BodyEntry::PathNode& p : body.paths) p.node->ClearMovedBelow();

        bool childMoved = false;
        bool layersChanged = false;
        const bool uniform = pose.uniform;
        const Quat toBody = glm::inverse(rot);
        const std::size_t zones = body.solids.size();
        for (std::size_t k = 0; k < zones; ++k) {
            if (!(toRead >> std::min<std::size_t>(k, 63) & 1)) continue;
            ColliderEntry* solid = body.solids[k];
            Node& at = *solid->node;
            const Node::WorldPose& atPose = at.worldPose();
            if (body.zonePath[k] == BodyEntry::kNotUnderBody) {
                for (Node* n = &at; n; n = n->parent()) n->ClearMovedBelow();
            }
            if (at.layer() != solid->layer) {
                solid->layer = at.layer();
                StampShape(*solid);
                layersChanged = true;
            }
            if (atPose.version == solid->seenPose) continue;
            solid->seenPose = atPose.version;
            Vec3 childPos(0), atScale = scale;
            Quat relRot(1, 0, 0, 0);
            if (&at != &node && uniform && atPose.uniform) {
                // From the world poses both nodes keep.
                childPos = toBody * (atPose.position - pos);
                relRot = toBody * atPose.rotation;
                atScale = atPose.scale;
            } else if (&at != &node) {
                Vec3 relPos, relScale;
                PoseIn(at, &node, relPos, relRot, relScale);
                childPos = scale * relPos;
                atScale = scale * relScale;
            }
            if (ScaleChanged(glm::abs(atScale), solid->shapeScale)) {
                rebuildScratch.push_back(solid);
                continue;
            }
            // Zones on animated child nodes follow them inside the compound.
            if (Moved(childPos, solid->childPos) || Moved(relRot, solid->childRot)) {
                solid->childPos = childPos;
                solid->childRot = relRot;
                ++stats.zonesPlaced;
                body.compound->updateChildTransform(
                    solid->childIndex,
                    ToBt(childPos + relRot * ShapeOriginOffset(*solid) - body.com, relRot), false);
                childMoved = true;
            }
        }
        if (childMoved) {
            if (body.treeNodesStale) NoteTreeNodes(body);
            body.compound->RefitLocalBounds();
            btRigidBody& b = *body.body;
            if (b.isInWorld() && !b.isActive()) world.updateSingleAabb(&b);
        }
        if (layersChanged) {
            UpdateLayerBits(body);
            if (body.body->isInWorld()) world.refreshBroadphaseProxy(body.body.get());
        }
    }
    for (std::size_t slot = 0; slot < staticObjects.size(); ++slot) {
        if (staticObjects[slot]) SyncStandalone(*colliders[slot]);
    }
    for (std::size_t i = 0; i < rebuildScratch.size(); ++i) RebuildCollider(*rebuildScratch[i]);
    aabbsStale = true;
}

void PhysicsWorld::Impl::SyncStandalone(ColliderEntry& entry) {
    btCollisionObject& object = *entry.object;
    const Node& node = *entry.node;
    if (node.layer() != entry.layer) {
        entry.layer = node.layer();
        entry.info.layerBits = 1u << entry.layer;
        StampShape(entry);
        world.refreshBroadphaseProxy(&object);
    }
    if (entry.body) {
        const int state = entry.body->body->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING;
        if (object.getActivationState() != state) object.forceActivationState(state);
    }
    const Node::WorldPose& pose = node.worldPose();
    if (pose.version == entry.seenPose) return;
    entry.seenPose = pose.version;
    const Vec3 pos = pose.position;
    const Quat rot = pose.rotation;
    if (glm::abs(pose.scale) != entry.shapeScale) {
        rebuildScratch.push_back(&entry);
        return;
    }
    if (pos != entry.placedPos || rot != entry.placedRot) {
        entry.placedPos = pos;
        entry.placedRot = rot;
        object.setWorldTransform(ToBt(pos + rot * ShapeOriginOffset(entry), rot));
        world.updateSingleAabb(&object);
    }
}

// --- velocities before the step --------------------------------------------------------

void PhysicsWorld::Impl::ApplyForcesAndDrag(BodyEntry& body, float dt) {
    Rigidbody& rb = *body.component;
    btRigidBody& b = *body.body;
    const bool moved = rb.hasMovePosition_ || rb.hasMoveRotation_;
    const Vec3 targetPos = rb.hasMovePosition_ ? rb.movePosition_ : body.nodePos;
    const Quat targetRot = rb.hasMoveRotation_ ? glm::normalize(rb.moveRotation_) : body.nodeRot;
    rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    body.writeNode = moved;

    if (body.kinematic) {
        rb.ClearPendingForces();
        if (moved) {
            // Only the world transform: Bullet derives the push velocity from the move.
            b.setWorldTransform(ToBt(targetPos + targetRot * body.com, targetRot));
            body.nodePos = targetPos;
            body.nodeRot = targetRot;
        }
        body.steppedAwake = true;
        return;
    }
    if (moved) Teleport(world, body, targetPos, targetRot);

    const btTransform& t = b.getWorldTransform();
    body.preStepPos = ToVec(t.getOrigin());
    body.preStepRot = ToQuat(t.getRotation());
    const bool pending = rb.HasPendingForces();
    if (!b.isActive()) {
        if (!pending) {
            body.preStepVelocity = Vec3(0);
            body.steppedAwake = false;
            return;
        }
        b.activate(true);
    }
    body.steppedAwake = true;

    const float invMass = 1.0f / rb.mass_;
    Vec3 v = ToVec(b.getLinearVelocity());
    v += (rb.force_ * invMass + rb.acceleration_) * dt + rb.impulse_ * invMass + rb.velocityChange_;
    if (rb.useGravity_) v += gravity * dt;
    v *= 1.0f / (1.0f + rb.drag_ * dt);
    v *= ToVec(b.getLinearFactor());

    const btMatrix3x3& invInertia = b.getInvInertiaTensorWorld();
    Vec3 w = ToVec(b.getAngularVelocity());
    w += ToVec(invInertia * ToBt(rb.torque_ * dt + rb.torqueImpulse_)) +
         rb.angularAcceleration_ * dt + rb.angularVelocityChange_;
    w *= 1.0f / (1.0f + rb.angularDrag_ * dt);
    w *= FreeRotationAxes(rb.constraints_);

    b.setLinearVelocity(ToBt(v));
    b.setAngularVelocity(ToBt(w));
    body.preStepVelocity = v;
    rb.ClearPendingForces();
}

// --- poses after the step --------------------------------------------------------------

void PhysicsWorld::Impl::AfterStep(BodyEntry& body, float dt) {
    Rigidbody& rb = *body.component;
    btRigidBody& b = *body.body;
    if (body.kinematic) {
        if (body.writeNode) WriteNode(body, body.nodePos, body.nodeRot);
        body.preStepVelocity = ToVec(b.getLinearVelocity());  // what Bullet made of the move
        return;
    }
    if (!body.steppedAwake && !b.isActive() && !body.writeNode) return;

    btTransform t = b.getWorldTransform();
    Vec3 pos = ToVec(t.getOrigin());
    Quat rot = ToQuat(t.getRotation());
    bool adjusted = false;

    // With split impulses the solver's push out of an overlap moves the body without touching
    // its velocity: what it moved beyond velocity · dt is that push, and we shorten it.
    const float maxPush = rb.maxDepenetrationVelocity_ * dt;
    if (std::isfinite(maxPush)) {
        const Vec3 drift = ToVec(b.getLinearVelocity()) * dt;
        const Vec3 push = pos - body.preStepPos - drift;
        const float length = glm::length(push);
        if (length > maxPush) {
            pos = body.preStepPos + drift + push * (maxPush / length);
            adjusted = true;
        }
    }
    using RC = RigidbodyConstraints;
    const RC frozen[3] = {RC::FreezePositionX, RC::FreezePositionY, RC::FreezePositionZ};
    for (int axis = 0; axis < 3; ++axis) {
        if (HasAny(rb.constraints_, frozen[axis]) && pos[axis] != body.preStepPos[axis]) {
            pos[axis] = body.preStepPos[axis];
            adjusted = true;
        }
    }
    const Vec3 freeAxes = FreeRotationAxes(rb.constraints_);
    btVector3 w = b.getAngularVelocity();
    if (freeAxes == Vec3(0)) {
        if (rot != body.preStepRot) {
            rot = body.preStepRot;
            adjusted = true;
        }
    } else if (freeAxes != Vec3(1)) {
        // Bullet turned the body freely (see BulletAngularFactor); keep only the turn about the
        // free axes, of the pose and of the spin.
        w *= ToBt(freeAxes);
        b.setAngularVelocity(w);
        const Vec3 turn = RotationVector(rot * glm::inverse(body.preStepRot));
        if (turn * freeAxes != turn) {
            rot = glm::normalize(FromRotationVector(turn * freeAxes) * body.preStepRot);
            adjusted = true;
        }
    }
    if (adjusted) {
        t.setOrigin(ToBt(pos));
        t.setRotation(ToBt(rot));
        b.setWorldTransform(t);
        b.setInterpolationWorldTransform(t);
        b.updateInertiaTensor();
    }

    const float speed = w.length();
    if (speed > rb.maxAngularVelocity_ && speed > 0)
        b.setAngularVelocity(w * (rb.maxAngularVelocity_ / speed));

    WriteNode(body, pos - rot * body.com, rot);
}

}  // namespace dinosim
