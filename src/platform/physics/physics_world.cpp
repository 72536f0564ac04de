// The physics world: set-up, and the registration of colliders and bodies — which collider is
// a compound child of which body, which stands alone — kept in step with the scene.
#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/physics/box_capsule_contact.h"
#include "platform/physics/capsule_contact.h"
#include "platform/physics/compound_contact.h"
#include "platform/physics/compound_single_contact.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_contact.h"
#include "platform/physics/trigger_overlap.h"

namespace dinosim {

using namespace physics_detail;

namespace physics_detail {

bool ShouldPair(const ObjectInfo* a, const ObjectInfo* b, const CollisionMatrix& matrix) {
    if (!a || !b) return true;  // a query probe
    if (a->body && a->body == b->body) return false;
    if ((a->body && !a->body->detectCollisions) || (b->body && !b->body->detectCollisions))
        return false;
    if (!matrix.AnyCollide(a->layerBits, b->layerBits)) return false;
    // Trigger events need a rigidbody on one side; contacts need a body that can move.
    if (a->trigger || b->trigger) return a->body || b->body;
    const auto dynamic = [](const ObjectInfo* i) { return i->body && !i->body->kinematic; };
    return dynamic(a) || dynamic(b);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    return ShouldPair(InfoOf(static_cast<const btCollisionObject*>(a->m_clientObject)),
                      InfoOf(static_cast<const btCollisionObject*>(b->m_clientObject)), matrix_);
}

ColliderEntry* ResolveCollider(const btCollisionObject* object, int childIndex) {
    const ObjectInfo* info = InfoOf(object);
    if (!info) return nullptr;
    if (info->collider) return info->collider;
    if (!info->body) return nullptr;
    const auto& solids = info->body->solids;
    if (childIndex >= 0 && std::size_t(childIndex) < solids.size()) return solids[childIndex];
    return solids.size() == 1 ? solids[0] : nullptr;
}

void PoseIn(const Node& node, const Node* ancestor, Vec3& pos, Quat& rot, Vec3& scale) {
    if (!ancestor) {
        // The world pose the node keeps: every reading of it agrees with every other.
        const Node::WorldPose& pose = node.worldPose();
        pos = pose.position;
        rot = pose.rotation;
        scale = pose.scale;
        return;
    }
    pos = Vec3(0);
    rot = Quat(1, 0, 0, 0);
    scale = Vec3(1);
    for (const Node* n = &node; n && n != ancestor; n = n->parent()) {
        pos = n->localPosition() + n->localRotation() * (n->localScale() * pos);
        rot = n->localRotation() * rot;
        scale = n->localScale() * scale;
    }
}

Vec3 ShapeOriginOffset(const ColliderEntry& entry) {
    return entry.originOffset;
}

void StampShape(ColliderEntry& entry) {
    if (!entry.shape) return;
    const int layer = entry.layer & kShapeLayerBits;
    entry.shape->setUserIndex(layer | (entry.touchesTerrain ? kShapeTouchesTerrain : 0));
    entry.shape->setUserIndex2(int(entry.matrix->masks[layer]));
}

}  // namespace physics_detail

// --- set-up ----------------------------------------------------------------------------

PhysicsWorld::Impl::Impl()
    : dispatcher(&config),
      broadphase(&pairCache),
      pairFilter(matrix),
      world(&dispatcher, &broadphase, &solver, &config) {
    // We apply gravity and drag ourselves (see Rigidbody); Bullet only solves and integrates.
    world.setGravity(btVector3(0, 0, 0));
    // Static and sleeping objects keep their bounds; we refresh what we move.
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
    // New pairs are looked for once per step, the tree of moving bodies against itself and
    // against the tree of resting ones, rather than for each body as its bounds move: with
    // hundreds of creatures walking, nearly every body leaves its bounds' margin each step, and
    // one tree walk finds their pairs for less than a walk per body.
    broadphase.m_deferedcollide = true;
    // All penetration recovery goes through split impulses, so it never adds velocity and
    // maxDepenetrationVelocity can bound it (see AfterStep).
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_splitImpulse = 1;
    info.m_splitImpulsePenetrationThreshold = 0;
    // Bullet's filters for compound children are process-wide function pointers; ours reads
    // each shape's own entry, so any number of worlds can share it.
    gCompoundChildShapePairCallback = ChildPairCollides;
    gCompoundCompoundChildShapePairCallback = ChildPairCollides;
    // Zones against the terrain, trigger boxes and each other by our own tests
    // (terrain_contact.h, trigger_overlap.h, capsule_contact.h, box_capsule_contact.h,
    // compound_contact.h, compound_single_contact.h).
    RegisterTerrainContacts(dispatcher);
    RegisterTriggerOverlaps(dispatcher);
    RegisterCapsuleContacts(dispatcher);
    RegisterBoxCapsuleContacts(dispatcher);
    RegisterCompoundContacts(dispatcher);
    RegisterCompoundSingleContacts(dispatcher);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& body : bodies) {
        if (body->body->isInWorld()) world.removeRigidBody(body->body.get());
    }
    for (auto& collider : colliders) {
        if (collider->object) world.removeCollisionObject(collider->object.get());
    }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    PhysicsLayers::Register();
}

PhysicsWorld::~PhysicsWorld() {
    // Normally every component has left already (scenes go before modules).
    for (auto& body : impl_->bodies) {
        body->component->entry_ = nullptr;
        body->component->world_ = nullptr;
    }
    for (auto& collider : impl_->colliders) {
        collider->component->entry_ = nullptr;
        collider->component->world_ = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Ensure(Engine& engine) {
    if (auto* world = engine.GetModule<PhysicsWorld>()) return *world;
    return engine.AddModule(std::make_unique<PhysicsWorld>());
}

PhysicsWorld* PhysicsWorld::Current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetModule<PhysicsWorld>() : nullptr;
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}
void PhysicsWorld::SetGravity(const Vec3& gravity) {
    impl_->gravity = gravity;
}
bool PhysicsWorld::queriesHitTriggers() const {
    return impl_->queriesHitTriggers;
}
void PhysicsWorld::SetQueriesHitTriggers(bool hit) {
    impl_->queriesHitTriggers = hit;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    auto& masks = impl_->matrix.masks;
    if (ignore) {
        masks[a] &= ~(1u << b);
        masks[b] &= ~(1u << a);
    } else {
        masks[a] |= 1u << b;
        masks[b] |= 1u << a;
    }
    impl_->pairsStale = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return !impl_->matrix.Collide(a, b);
}

std::size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}
std::size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    impl_->AddPendingBodies();
    return impl_->world;
}

const PhysicsWorld::Stats& PhysicsWorld::stats() const {
    return impl_->stats;
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncTransforms();
}

// --- colliders -------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& collider) {
    if (collider.entry_) return;
    Impl& w = *impl_;
    auto owned = std::make_unique<ColliderEntry>();
    ColliderEntry& entry = *owned;
    entry.component = &collider;
    entry.node = &collider.GetNode();
    entry.id = w.nextColliderId++;
    entry.layer = collider.GetNode().layer();
    entry.trigger = collider.isTrigger();
    entry.touchesTerrain = collider.touchesTerrain();
    entry.matrix = &w.matrix;
    entry.slot = w.colliders.size();
    w.colliders.push_back(std::move(owned));
    w.staticObjects.push_back(0);
    collider.entry_ = &entry;
    collider.world_ = this;

    Vec3 pos, scale;
    Quat rot;
    PoseIn(collider.GetNode(), nullptr, pos, rot, scale);
    w.BuildShape(entry, glm::abs(scale));
    w.Place(entry, w.FindOwner(collider, nullptr), true);
}

void PhysicsWorld::Unregister(Collider& collider, bool deliverExits) {
    ColliderEntry* entry = collider.entry_;
    if (!entry) return;
    Impl& w = *impl_;
    if (entry->pairCount) w.EndPairsOf(*entry, deliverExits);
    w.Unplace(*entry, true);
    collider.entry_ = nullptr;
    collider.world_ = nullptr;
    const std::size_t slot = entry->slot;
    std::swap(w.colliders[slot], w.colliders.back());
    w.colliders[slot]->slot = slot;
    w.colliders.pop_back();
    w.staticObjects[slot] = w.staticObjects.back();
    w.staticObjects.pop_back();
    if (deliverExits) w.Deliver();
}

void PhysicsWorld::Rebuild(Collider& collider) {
    if (!collider.entry_) return;
    impl_->RebuildCollider(*collider.entry_);
    impl_->Deliver();
}

void PhysicsWorld::Impl::RebuildCollider(ColliderEntry& entry) {
    Collider& collider = *entry.component;
    // A collider that turns into a trigger (or back) ends its contacts of the other kind.
    if (entry.trigger != collider.isTrigger() && entry.pairCount) EndPairsOf(entry, true);
    Unplace(entry, true);
    entry.trigger = collider.isTrigger();
    entry.touchesTerrain = collider.touchesTerrain();
    Vec3 pos, scale;
    Quat rot;
    PoseIn(collider.GetNode(), nullptr, pos, rot, scale);
    BuildShape(entry, glm::abs(scale));
    Place(entry, FindOwner(collider, nullptr), true);
}

BodyEntry* PhysicsWorld::Impl::FindOwner(const Collider& collider, const BodyEntry* skip) const {
    if (!collider.CanBeDynamic()) return nullptr;
    for (const Node* n = &collider.GetNode(); n; n = n->parent()) {
        const Rigidbody* rb = n->GetComponent<Rigidbody>();
        if (rb && rb->entry_ && rb->entry_ != skip) return rb->entry_;
    }
    return nullptr;
}

void PhysicsWorld::Impl::BuildShape(ColliderEntry& entry, const Vec3& absScale) {
    ShapeBuild build = entry.component->CreateShape(absScale);
    entry.shape = std::move(build.shape);
    entry.shapeData = std::move(build.keep);
    entry.shapeOffset = build.offset;
    entry.shapeScale = absScale;
    entry.originOffset = entry.component->center() * absScale + entry.shapeOffset;
    if (entry.shape) entry.shape->setUserPointer(&entry);
    StampShape(entry);
}

void PhysicsWorld::Impl::Place(ColliderEntry& entry, BodyEntry* owner, bool rebuildOwner) {
    entry.body = owner;
    if (!entry.shape) return;  // an empty height field has nothing to place
    if (owner && !entry.trigger) {
        entry.childIndex = int(owner->solids.size());
        owner->solids.push_back(&entry);
        owner->pathsStale = true;
        if (rebuildOwner) RebuildCompound(*owner);
        return;
    }
    if (owner) owner->triggers.push_back(&entry);
    CreateStandalone(entry);
}

void PhysicsWorld::Impl::Unplace(ColliderEntry& entry, bool rebuildOwner) {
    if (entry.object) {
        world.removeCollisionObject(entry.object.get());
        entry.object.reset();
        staticObjects[entry.slot] = 0;
    }
    BodyEntry* owner = entry.body;
    entry.body = nullptr;
    if (!owner) return;
    auto& triggers = owner->triggers;
    triggers.erase(std::remove(triggers.begin(), triggers.end(), &entry), triggers.end());
    auto& solids = owner->solids;
    const auto it = std::find(solids.begin(), solids.end(), &entry);
    if (it == solids.end()) return;
    solids.erase(it);
    owner->pathsStale = true;
    entry.childIndex = -1;
    if (rebuildOwner) RebuildCompound(*owner);
}

void PhysicsWorld::Impl::CreateStandalone(ColliderEntry& entry) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(entry.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (entry.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setFriction(entry.component->friction());
    object->setRestitution(entry.component->bounciness());
    entry.info = ObjectInfo{entry.body, &entry, 1u << entry.layer, entry.trigger};
    object->setUserPointer(&entry.info);

    Vec3 pos, scale;
    Quat rot;
    PoseIn(entry.component->GetNode(), nullptr, pos, rot, scale);
    entry.placedPos = pos;
    entry.placedRot = rot;
    object->setWorldTransform(ToBt(pos + rot * ShapeOriginOffset(entry), rot));
    // A trigger riding on a body sleeps with it; static objects sleep for good, so the world
    // neither refreshes their bounds nor pairs them with other sleepers.
    const bool awake = entry.body && entry.body->body->isActive();
    object->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
    world.addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter,
                             btBroadphaseProxy::AllFilter);
    entry.object = std::move(object);
    staticObjects[entry.slot] = entry.body ? 0 : 1;
}

// --- bodies ----------------------------------------------------------------------------

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb.entry_) return;
    Impl& w = *impl_;
    auto owned = std::make_unique<BodyEntry>();
    BodyEntry& body = *owned;
    body.component = &rb;
    body.node = &rb.GetNode();
    body.slot = w.bodies.size();
    body.kinematic = rb.isKinematic_;
    body.detectCollisions = rb.detectCollisions_;
    body.compound = std::make_unique<ZoneCompound>();
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, body.compound.get(),
                                                  btVector3(1, 1, 1));
    body.body = std::make_unique<btRigidBody>(info);
    body.info = ObjectInfo{&body, nullptr, 0, false};
    body.body->setUserPointer(&body.info);
    body.body->setDamping(0, 0);
    body.body->setSleepingThresholds(0.1f, 0.1f);
    // No gyroscopic term and no world gravity: velocities change only as Rigidbody says.
    body.body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    w.bodies.push_back(std::move(owned));
    w.resting.push_back(nullptr);
    rb.entry_ = &body;
    rb.world_ = this;
    if (rb.heldAsleep_) w.Hold(body, true);

    // Colliders already in the world below this node whose nearest body is now this one.
    std::vector<Collider*> below;
    rb.GetNode().GetComponentsInChildren(below);
    std::vector<BodyEntry*> formerOwners;
    for (Collider* c : below) {
        ColliderEntry* entry = c->entry_;
        if (!entry || entry->body == &body || w.FindOwner(*c, nullptr) != &body) continue;
        if (entry->body) formerOwners.push_back(entry->body);
        w.Unplace(*entry, false);
        w.Place(*entry, &body, false);
    }
    std::sort(formerOwners.begin(), formerOwners.end());
    formerOwners.erase(std::unique(formerOwners.begin(), formerOwners.end()), formerOwners.end());
    for (BodyEntry* former : formerOwners) w.RebuildCompound(*former);
    w.RebuildCompound(body);
    w.ApplyBodyFlags(body);
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    BodyEntry* body = rb.entry_;
    if (!body) return;
    Impl& w = *impl_;
    if (body->body->isInWorld()) w.world.removeRigidBody(body->body.get());
    if (body->pendingAdd) {
        auto& pending = w.pendingAdds;
        pending.erase(std::remove(pending.begin(), pending.end(), body), pending.end());
    }
    w.Hold(*body, false);
    rb.entry_ = nullptr;
    rb.world_ = nullptr;

    // Its colliders go to the next body up, or become static.
    std::vector<ColliderEntry*> moving = body->solids;
    moving.insert(moving.end(), body->triggers.begin(), body->triggers.end());
    for (ColliderEntry* entry : moving) w.Unplace(*entry, false);
    std::vector<BodyEntry*> newOwners;
    for (ColliderEntry* entry : moving) {
        BodyEntry* owner = w.FindOwner(*entry->component, body);
        w.Place(*entry, owner, false);
        if (owner) newOwners.push_back(owner);
    }
    std::sort(newOwners.begin(), newOwners.end());
    newOwners.erase(std::unique(newOwners.begin(), newOwners.end()), newOwners.end());
    for (BodyEntry* owner : newOwners) w.RebuildCompound(*owner);

    const std::size_t slot = body->slot;
    std::swap(w.bodies[slot], w.bodies.back());
    w.bodies[slot]->slot = slot;
    w.bodies.pop_back();
    w.resting[slot] = w.resting.back();
    w.resting.pop_back();
}

void PhysicsWorld::SetHeldAsleep(Rigidbody& rb, bool held) {
    if (rb.entry_) impl_->Hold(*rb.entry_, held);
}

void PhysicsWorld::Impl::Hold(BodyEntry& body, bool held) {
    const bool isHeld = body.heldSlot != BodyEntry::kNotHeld;
    if (held == isHeld) return;
    SetResting(body, false);
    if (held) {
        body.heldSlot = heldAsleep.size();
        heldAsleep.push_back(&body);
        return;
    }
    const std::size_t slot = body.heldSlot;
    heldAsleep[slot] = heldAsleep.back();
    heldAsleep[slot]->heldSlot = slot;
    heldAsleep.pop_back();
    body.heldSlot = BodyEntry::kNotHeld;
}

void PhysicsWorld::Impl::SetResting(BodyEntry& body, bool rest) {
    body.resting = rest;
    resting[body.slot] = rest ? body.node : nullptr;
    if (rest) body.stirred = false;
}

void PhysicsWorld::Rebuild(Rigidbody& rb) {
    if (!rb.entry_) return;
    impl_->RebuildCompound(*rb.entry_);
    impl_->ApplyBodyFlags(*rb.entry_);
}

void PhysicsWorld::Impl::UpdateLayerBits(BodyEntry& body) {
    std::uint32_t bits = 0;
    for (const ColliderEntry* solid : body.solids) bits |= 1u << solid->layer;
    body.info.layerBits = bits;
}

void PhysicsWorld::Impl::RebuildCompound(BodyEntry& body) {
    SetResting(body, false);
    Rigidbody& rb = *body.component;
    btCompoundShape& compound = *body.compound;
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);

    // Where each solid sits in the body's frame (rotated with the node, unscaled).
    const Node& node = rb.GetNode();
    Vec3 nodePos, nodeScale;
    Quat nodeRot;
    PoseIn(node, nullptr, nodePos, nodeRot, nodeScale);
    struct Placed {
        Vec3 centre;
        Quat rot;
        ShapeMass mass;
    };
    std::vector<Placed> placed;
    placed.reserve(body.solids.size());
    float totalVolume = 0;
    Vec3 weighted(0);
    body.pathsStale = true;
    body.treeNodesStale = true;
    for (std::size_t i = 0; i < body.solids.size(); ++i) {
        ColliderEntry& solid = *body.solids[i];
        solid.childIndex = int(i);
        Vec3 relPos, relScale;
        Quat relRot;
        PoseIn(solid.component->GetNode(), &node, relPos, relRot, relScale);
        solid.childPos = nodeScale * relPos;
        solid.childRot = relRot;
        const Vec3 centre = solid.childPos + relRot * ShapeOriginOffset(solid);
        const ShapeMass mass = solid.component->MassProperties(solid.shapeScale);
        placed.push_back({centre, relRot, mass});
        totalVolume += mass.volume;
        weighted += centre * mass.volume;
    }
    if (rb.customCenterOfMass_) {
        body.com = rb.centerOfMass_;
    } else if (totalVolume > 0) {
        body.com = weighted / totalVolume;
    } else {
        body.com = Vec3(0);
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        compound.addChildShape(ToBt(placed[i].centre - body.com, placed[i].rot),
                               body.solids[i]->shape.get());
    }

    // Inertia about the centre of mass from every solid's share of the mass (uniform
    // density), rotated into the body frame and shifted by the parallel-axis rule. Bullet keeps
    // a diagonal tensor, so the products of inertia are dropped.
    if (rb.customInertia_) {
        body.inertia = rb.inertia_;
    } else if (totalVolume > 0) {
        glm::mat3 tensor(0);
        for (const Placed& p : placed) {
            const float m = rb.mass_ * p.mass.volume / totalVolume;
            const glm::mat3 r = glm::mat3_cast(p.rot);
            const glm::mat3 local(glm::vec3(p.mass.inertiaPerMass.x * m, 0, 0),
                                  glm::vec3(0, p.mass.inertiaPerMass.y * m, 0),
                                  glm::vec3(0, 0, p.mass.inertiaPerMass.z * m));
            const Vec3 d = p.centre - body.com;
            tensor += r * local * glm::transpose(r) +
                      m * (glm::dot(d, d) * glm::mat3(1) - glm::outerProduct(d, d));
        }
        body.inertia = glm::max(Vec3(tensor[0][0], tensor[1][1], tensor[2][2]), Vec3(1e-7f));
    } else {
        body.inertia = Vec3(0.1f * rb.mass_);  // no collider: a small ball
    }

    const std::uint32_t oldLayers = body.info.layerBits;
    UpdateLayerBits(body);
    btRigidBody& b = *body.body;
    if (!body.solids.empty()) {
        b.setFriction(body.solids[0]->component->friction());
        b.setRestitution(body.solids[0]->component->bounciness());
        // Continuous collision for what moves more than its own thickness in one step.
        float thinnest = 1e9f;
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            btVector3 lo, hi;
            compound.getChildShape(i)->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 half = (hi - lo) * 0.5f;
            thinnest = std::min({thinnest, half.x(), half.y(), half.z()});
        }
        b.setCcdMotionThreshold(thinnest);
        b.setCcdSweptSphereRadius(thinnest * 0.8f);
    }
    if (body.kinematic) {
        // Bullet marks a body of mass 0 static; ours stays kinematic.
        b.setMassProps(0, btVector3(0, 0, 0));
        b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        b.setMassProps(rb.mass_, ToBt(body.inertia));
    }
    body.nodePos = nodePos;
    body.nodeRot = nodeRot;
    body.resyncSolids = true;
    b.setCenterOfMassTransform(ToBt(nodePos + nodeRot * body.com, nodeRot));
    b.updateInertiaTensor();
    if (b.isInWorld()) {
        world.updateSingleAabb(&b);
        if (oldLayers != body.info.layerBits) {
            NoteScan();
            world.refreshBroadphaseProxy(&b);
        }
        if (!body.kinematic) b.activate(true);
    }
}

void PhysicsWorld::Impl::ApplyBodyFlags(BodyEntry& body) {
    SetResting(body, false);
    Rigidbody& rb = *body.component;
    btRigidBody& b = *body.body;
    const bool wasIn = b.isInWorld();
    const bool kindChanged = body.kinematic != rb.isKinematic_;
    const bool detectChanged = body.detectCollisions != rb.detectCollisions_;
    if (wasIn && (kindChanged || detectChanged)) {
        NoteScan();
        world.removeRigidBody(&b);
    }
    body.kinematic = rb.isKinematic_;
    body.detectCollisions = rb.detectCollisions_;
    if (kindChanged) RebuildCompound(body);  // mass properties differ for kinematic bodies

    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (body.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    if (body.kinematic) {
        b.forceActivationState(DISABLE_DEACTIVATION);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
    } else if (b.getActivationState() == DISABLE_DEACTIVATION) {
        b.forceActivationState(ACTIVE_TAG);
    }

    const auto c = rb.constraints_;
    using RC = RigidbodyConstraints;
    const btVector3 linear(HasAny(c, RC::FreezePositionX) ? 0 : 1,
                           HasAny(c, RC::FreezePositionY) ? 0 : 1,
                           HasAny(c, RC::FreezePositionZ) ? 0 : 1);
    b.setLinearFactor(linear);
    b.setAngularFactor(BulletAngularFactor(c));
    b.setLinearVelocity(b.getLinearVelocity() * linear);
    b.setAngularVelocity(b.getAngularVelocity() * ToBt(FreeRotationAxes(c)));

    // Into the world once its colliders are in place (see AddPendingBodies).
    if (!b.isInWorld() && !body.pendingAdd) {
        body.pendingAdd = true;
        pendingAdds.push_back(&body);
    }
}

void PhysicsWorld::Impl::NoteScan() {
    ++stats.pairCacheScans;
    stats.pairsScanned += std::size_t(world.getPairCache()->getNumOverlappingPairs());
}

void PhysicsWorld::Impl::AddPendingBodies() {
    // A body enters the Bullet world after the colliders that woke with it have joined its
    // compound: each collider added to a body already in the world would make Bullet refresh
    // its broadphase entry, a scan of the whole pair cache, per collider and per creature.
    for (BodyEntry* body : pendingAdds) {
        if (!body->pendingAdd) continue;
        body->pendingAdd = false;
        btRigidBody& b = *body->body;
        ++stats.bodiesAdded;
        world.addRigidBody(&b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // Triggers riding on the body pair anew with its changed kind.
        for (ColliderEntry* trigger : body->triggers) {
            if (!trigger->object) continue;
            NoteScan();
            world.refreshBroadphaseProxy(trigger->object.get());
        }
    }
    pendingAdds.clear();
}

}  // namespace dinosim
