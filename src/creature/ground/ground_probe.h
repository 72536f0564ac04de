#pragma once
// How a creature finds the ground below a point: a downward ray against the first layer that
// looks through the creature's own colliders (they stand on that layer too), or the scene's
// terrain height field, as the creature manager chooses for the whole scene.

#include "platform/math/types.h"
#include "platform/physics/physics_types.h"

namespace dinosim {

class Creature;
class Manager;
class Rigidbody;

namespace ground {

// The nearest ground within `length` straight below `from`, skipping `self`'s colliders.
bool GroundRay(const Vec3& from, float length, const Rigidbody* self, RaycastHit& hit);

struct GroundProbe {
    // The creature's probe in the scene's way of finding the ground (rays where the manager
    // asks for them or the scene has no terrain), its own colliders looked through.
    static GroundProbe For(const Creature& c, float rayStart, float rayLength);

    const Manager* manager = nullptr;  // its terrain, for the height-field mode
    const Rigidbody* self = nullptr;
    bool byRay = true;
    float rayStart = 0;   // rays start this far above the point
    float rayLength = 0;  // and reach this far down

    // The ground point and normal under `at`; false where none is found.
    bool Sample(const Vec3& at, Vec3& point, Vec3& normal) const;
    // The ground point alone (the height field then skips its normal).
    bool Point(const Vec3& at, Vec3& point) const;
};

}  // namespace ground
}  // namespace dinosim
