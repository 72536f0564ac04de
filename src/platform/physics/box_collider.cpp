/*
 * Turns a full-extent size into a Bullet box and its mass properties, both from the node's
 * absolute scale.
 */
#include "platform/physics/box_collider.h"

#include <algorithm>

#include "platform/physics/physics_internal.h"

namespace dinosim {

void BoxCollider::SetSize(const Vec3& size) {
    size_ = glm::abs(size);
    ShapeChanged();
}

ShapeBuild BoxCollider::CreateShape(const Vec3& absScale) const {
    // Bullet takes half extents; the floor keeps a flat box from reaching zero thickness.
    const Vec3 half = glm::max(size_ * absScale * 0.5f, Vec3(1e-4f));
    auto box = std::make_unique<btBoxShape>(physics_detail::ToBt(half));
    // Bullet keeps the margin inside the box; small boxes need a smaller one.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    ShapeBuild build;
    build.shape = std::move(box);
    return build;
}

ShapeMass BoxCollider::MassProperties(const Vec3& absScale) const {
    const Vec3 s = size_ * absScale;
    // Solid box inertia per unit mass: a unit cube gives volume 1 and 2 / 12 on each axis.
    return {s.x * s.y * s.z,
            Vec3(s.y * s.y + s.z * s.z, s.x * s.x + s.z * s.z, s.x * s.x + s.y * s.y) / 12.0f};
}

}  // namespace dinosim
