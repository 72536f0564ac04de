/*
 * Keeps a body's settings and pending forces, and drives its Bullet body through entry_ and its
 * world through world_, either of which may be null. Changes to mass, centre, inertia,
 * constraints, kinematic state or collision detection go through Changed(), which asks the world
 * for a rebuild; drag and the speed limits are just stored. Velocities are written straight to the
 * Bullet body, while forces and moves wait in members for the step. Stir() marks the entry so that
 * a resting body takes them.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

namespace dinosim {

using namespace physics_detail;

Rigidbody::~Rigidbody() {
    if (world_) world_->Unregister(*this);
}

void Rigidbody::OnEnable() {
    // The node has to be in a scene by now, since the engine that owns the world is reached
    // through it.
    PhysicsWorld::Ensure(GetNode().scene()->engine()).Register(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Rigidbody::Changed() {
    if (world_) world_->Rebuild(*this);
}

// --- settings --------------------------------------------------------------------------

void Rigidbody::SetMass(float mass) {
    // NaN and infinities become 1. The finite test comes first because std::max would return a NaN
    // passed as its first argument. Zero and negative masses end at 1e-7.
    mass_ = std::isfinite(mass) ? std::max(mass, 1e-7f) : 1.0f;
    Changed();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    Changed();
}

void Rigidbody::SetDetectCollisions(bool detect) {
    if (detectCollisions_ == detect) return;
    detectCollisions_ = detect;
    Changed();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    // Creatures set their constraints every step; only a change needs the body rebuilt.
    if (constraints == constraints_) return;
    constraints_ = constraints;
    Changed();
}

bool Rigidbody::freezeRotation() const {
    // Compared with the whole mask, so a body with just some of its bits set doesn't count as
    // frozen.
    return (constraints_ & RigidbodyConstraints::FreezeRotation) ==
           RigidbodyConstraints::FreezeRotation;
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    // Clears every rotation bit and keeps the rest, so unfreezing also drops a freeze set on a
    // single rotation axis.
    const auto others = RigidbodyConstraints(std::uint32_t(constraints_) &
                                             ~std::uint32_t(RigidbodyConstraints::FreezeRotation));
    SetConstraints(freeze ? others | RigidbodyConstraints::FreezeRotation : others);
}

void Rigidbody::SetMaxDepenetrationVelocity(float speed) {
    maxDepenetrationVelocity_ = std::max(speed, 0.0f);
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    maxAngularVelocity_ = std::max(radiansPerSecond, 0.0f);
}

// --- velocities ------------------------------------------------------------------------

Vec3 Rigidbody::velocity() const {
    return entry_ ? ToVec(entry_->body->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
    if (!entry_ || isKinematic_) return;
    btRigidBody& b = *entry_->body;
    // The linear factor works per axis: (3, 2, 0) with a factor of (1, 0, 1) is stored as (3, 0,
    // 0).
    b.setLinearVelocity(ToBt(velocity) * b.getLinearFactor());
    // Setting zero does not activate the body, so stopping one that sleeps leaves its Bullet state
    // alone.
    if (velocity != Vec3(0)) b.activate(true);
    Stir();
}

Vec3 Rigidbody::angularVelocity() const {
    return entry_ ? ToVec(entry_->body->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::SetAngularVelocity(const Vec3& radiansPerSecond) {
    if (!entry_ || isKinematic_) return;
    btRigidBody& b = *entry_->body;
    Vec3 w = radiansPerSecond;
    const float speed = glm::length(w);
    // Scaling the whole vector keeps the spin's axis: at a limit of 7, (0, 14, 0) is halved to (0,
    // 7, 0). The limit comes before the frozen axes are taken out, so what remains may be slower
    // than the limit.
    if (speed > maxAngularVelocity_ && speed > 0) w *= maxAngularVelocity_ / speed;
    b.setAngularVelocity(ToBt(w * FreeRotationAxes(constraints_)));
    if (w != Vec3(0)) b.activate(true);
    Stir();
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
    // Bullet's linear velocity is that of the centre of mass, so the arm starts there. A spin of
    // (0, 2, 0) adds (0, 0, -2) at an offset of (1, 0, 0).
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

// --- mass properties -------------------------------------------------------------------

Vec3 Rigidbody::centerOfMass() const {
    if (entry_) return entry_->com;
    // Without an entry there is no computed centre to give, so an unset one reads as the node's
    // origin.
    return customCenterOfMass_ ? centerOfMass_ : Vec3(0);
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    Changed();
}

Vec3 Rigidbody::worldCenterOfMass() const {
    const Node& node = GetNode();
    return node.position() + node.rotation() * centerOfMass();
}

void Rigidbody::PrefetchCenterOfMass() const {
    if (entry_) __builtin_prefetch(&entry_->com);
}

void Rigidbody::SetWorldCenterOfMass(const Vec3& world) {
    const Node& node = GetNode();
    // Undoes worldCenterOfMass(): subtract the position first, then turn back. Node scale plays no
    // part in either direction.
    SetCenterOfMass(glm::inverse(node.rotation()) * (world - node.position()));
}

void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    Changed();
}

Vec3 Rigidbody::inertiaTensor() const {
    return entry_ ? entry_->inertia : inertia_;
}

void Rigidbody::SetInertiaTensor(const Vec3& diagonal) {
    customInertia_ = true;
    // Keeps every component positive, so it can be inverted: (-2, 0, 3) becomes (2, 1e-7, 3).
    inertia_ = glm::max(glm::abs(diagonal), Vec3(1e-7f));
    Changed();
}

void Rigidbody::ResetInertiaTensor() {
    customInertia_ = false;
    Changed();
}

// --- pose and moves --------------------------------------------------------------------

Vec3 Rigidbody::position() const {
    return GetNode().position();
}

Quat Rigidbody::rotation() const {
    return GetNode().rotation();
}

void Rigidbody::MovePosition(const Vec3& position) {
    // The node stays where it is for now, so position() still gives the old pose. A second call
    // before the move is taken replaces the first.
    hasMovePosition_ = true;
    movePosition_ = position;
    Stir();
}

void Rigidbody::MoveRotation(const Quat& rotation) {
    hasMoveRotation_ = true;
    moveRotation_ = rotation;
    Stir();
}

void Rigidbody::Stir() {
    if (entry_) entry_->stirred = true;
}

// --- forces ----------------------------------------------------------------------------

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    // Dropped rather than stored, so forces sent to a kinematic body don't appear once it turns
    // dynamic.
    if (isKinematic_) return;
    Stir();
    // One sum per mode, as each relates differently to mass and step time. No entry is needed to
    // add to them.
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Impulse:
            impulse_ += force;
            break;
        case ForceMode::Acceleration:
            acceleration_ += force;
            break;
        case ForceMode::VelocityChange:
            velocityChange_ += force;
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) {
    AddForce(GetNode().rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (isKinematic_) return;
    Stir();
    switch (mode) {
        case ForceMode::Force:
            torque_ += torque;
            break;
        case ForceMode::Impulse:
            torqueImpulse_ += torque;
            break;
        case ForceMode::Acceleration:
            angularAcceleration_ += torque;
            break;
        case ForceMode::VelocityChange:
            angularVelocityChange_ += torque;
            break;
    }
}

void Rigidbody::AddRelativeTorque(const Vec3& localTorque, ForceMode mode) {
    AddTorque(GetNode().rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    AddForce(force, mode);
    // Arm cross force: (0, 0, 10) at an offset of (1, 0, 0) gives a torque of (0, -10, 0). The arm
    // is measured at the time of the call.
    AddTorque(glm::cross(worldPoint - worldCenterOfMass(), force), mode);
}

bool Rigidbody::HasPendingForces() const {
    const Vec3 zero(0);
    // Tests the sums, so forces that cancel exactly count as none. Pending moves are not covered.
    return force_ != zero || acceleration_ != zero || impulse_ != zero || velocityChange_ != zero ||
           torque_ != zero || angularAcceleration_ != zero || torqueImpulse_ != zero ||
           angularVelocityChange_ != zero;
}

void Rigidbody::ClearPendingForces() {
    force_ = acceleration_ = impulse_ = velocityChange_ = Vec3(0);
    torque_ = angularAcceleration_ = torqueImpulse_ = angularVelocityChange_ = Vec3(0);
}

// --- sleep -----------------------------------------------------------------------------

void Rigidbody::Sleep() {
    if (!entry_ || isKinematic_) return;
    physics_detail::PutToSleep(*entry_->body);
}

void Rigidbody::SetHeldAsleep(bool held) {
    if (heldAsleep_ == held) return;
    heldAsleep_ = held;
    if (world_) world_->SetHeldAsleep(*this, held);
}

void Rigidbody::WakeUp() {
    if (!entry_) return;
    entry_->body->activate(true);
    Stir();
}

bool Rigidbody::IsSleeping() const {
    // A body without an entry reads as asleep. One that Bullet merely wants to deactivate still
    // counts as awake.
    return !entry_ || entry_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace dinosim
