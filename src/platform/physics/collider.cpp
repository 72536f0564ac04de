/*
 * Ties a collider to the physics world: enabling registers it, disabling or destroying unregisters
 * it, and a changed property triggers a rebuild. With world_ null the setters just store their
 * value, so a collider can be configured before it is enabled.
 */
#include "platform/physics/collider.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

namespace dinosim {

Collider::~Collider() {
    if (world_) world_->Unregister(*this, /*deliverExits=*/false);
}

void Collider::OnEnable() {
    // The node must belong to a scene by now, because the world is found through that scene's
    // engine.
    PhysicsWorld::Ensure(GetNode().scene()->engine()).Register(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Collider::ShapeChanged() {
    if (world_) world_->Rebuild(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetTouchesTerrain(bool touches) {
    if (touchesTerrain_ == touches) return;
    touchesTerrain_ = touches;
    ShapeChanged();
}

void Collider::SetCenter(const Vec3& center) {
    center_ = center;
    ShapeChanged();
}

void Collider::SetFriction(float friction) {
    friction_ = friction < 0 ? 0 : friction;
    ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
    bounciness_ = bounciness < 0 ? 0 : (bounciness > 1 ? 1 : bounciness);
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // A registered collider can have an entry without a body, so both are tested.
    return entry_ && entry_->body ? entry_->body->component : nullptr;
}

}  // namespace dinosim
