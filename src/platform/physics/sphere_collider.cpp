/*
 * Builds the Bullet sphere and its mass properties from one scaled radius, so the two agree.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>

#include "platform/math/scalar.h"
#include "platform/physics/physics_internal.h"

namespace dinosim {

namespace {
float ScaledRadius(float radius, const Vec3& absScale) {
    // Radius 0.5 under scale (1, 3, 2) gives 1.5; the floor keeps a zero radius or scale from
    // collapsing the sphere.
    return std::max(radius * std::max({absScale.x, absScale.y, absScale.z}), 1e-4f);
}
}  // namespace

void SphereCollider::SetRadius(float radius) {
    radius_ = std::max(radius, 0.0f);
    ShapeChanged();
}

ShapeBuild SphereCollider::CreateShape(const Vec3& absScale) const {
    ShapeBuild build;
    build.shape = std::make_unique<btSphereShape>(ScaledRadius(radius_, absScale));
    return build;
}

ShapeMass SphereCollider::MassProperties(const Vec3& absScale) const {
    const float r = ScaledRadius(radius_, absScale);
    // Volume, then a solid sphere's inertia per unit mass.
    return {4.0f / 3.0f * kPi * r * r * r, Vec3(0.4f * r * r)};
}

}  // namespace dinosim
