/*
 * Builds a Bullet capsule and its mass properties from a radius, a whole height and an axis. Both
 * go through Scaled, so the shape and its inertia agree on the same radius and straight length.
 * The setters clamp their input before asking for a rebuild.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>

#include "platform/math/scalar.h"
#include "platform/physics/physics_internal.h"

namespace dinosim {

void CapsuleCollider::SetRadius(float radius) {
    radius_ = std::max(radius, 0.0f);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = std::max(height, 0.0f);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    ShapeChanged();
}

void CapsuleCollider::Scaled(const Vec3& absScale, float& radius, float& cylinder) const {
    const int a = direction_;
    // The modulo picks the two axes other than a: for a = 2 these are 0 and 1.
    const float across = std::max(absScale[(a + 1) % 3], absScale[(a + 2) % 3]);
    radius = std::max(radius_ * across, 1e-4f);
    // Radius 0.5 and height 2 at scale 1 leave a straight part of 1; height 0.8 would give -0.2,
    // so it becomes 0 and the shape a sphere.
    cylinder = std::max(height_ * absScale[a] - 2 * radius, 0.0f);
}

ShapeBuild CapsuleCollider::CreateShape(const Vec3& absScale) const {
    float r, cylinder;
    Scaled(absScale, r, cylinder);
    ShapeBuild build;
    switch (direction_) {
        case 0:
            build.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            break;
        case 2:
            build.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            break;
        default:
            build.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            break;
    }
    return build;
}

ShapeMass CapsuleCollider::MassProperties(const Vec3& absScale) const {
    float r, h;
    Scaled(absScale, r, h);
    // A cylinder of length h and two hemispheres, each with its share of a uniform density.
    const float vCylinder = kPi * r * r * h;
    const float vCaps = 4.0f / 3.0f * kPi * r * r * r;
    const float volume = vCylinder + vCaps;
    const float mCyl = vCylinder / volume;
    const float mCaps = vCaps / volume;  // both hemispheres
    const float along = mCyl * r * r / 2 + mCaps * 0.4f * r * r;
    // The h terms in the caps' share come from moving each hemisphere's inertia out to its end of
    // the cylinder. With h = 0 both results fall to a sphere's 0.4 r².
    const float across =
        mCyl * (h * h / 12 + r * r / 4) + mCaps * (0.4f * r * r + h * h / 4 + 3 * h * r / 8);
    Vec3 inertia(across);
    inertia[direction_] = along;
    return {volume, inertia};
}

}  // namespace dinosim
