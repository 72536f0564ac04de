#pragma once
// How a creature finds the ground below a point: a downward ray against the first layer that
// looks through the creature's own colliders (they stand on that layer too), or the scene's
// terrain height field, as the creature manager chooses for the whole scene.

#include "platform/math/types.h"
#include "platform/physics/physics_types.h"
#include "platform/terrain/terrain_data.h"

namespace dinosim {

class Creature;
class Manager;
class Rigidbody;
class Terrain;

namespace ground {

// A terrain's heights and normals as ground adaptation samples them many times a frame: its
// data and place read once (the same values as Terrain::SampleHeight and SampleNormal).
struct HeightField {
    HeightField() = default;
    explicit HeightField(const Terrain* terrain);

    const TerrainData* data = nullptr;  // null: no terrain to sample
    Vec3 origin{0}, size{1};

    float HeightAt(const Vec3& p) const {
        return data->GetInterpolatedHeight((p.x - origin.x) / size.x, (p.z - origin.z) / size.z) +
               origin.y;
    }
    // The height and the normal.
    void Sample(const Vec3& p, float& height, Vec3& normal) const {
        const float u = (p.x - origin.x) / size.x, v = (p.z - origin.z) / size.z;
        data->GetInterpolatedHeightAndNormal(u, v, height, normal);
        height += origin.y;
    }
};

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
    // In the height-field mode, the manager's terrain read once (For fills it; left empty, the
    // manager is asked each time).
    HeightField field;

    // The ground point and normal under `at`; false where none is found.
    bool Sample(const Vec3& at, Vec3& point, Vec3& normal) const;
    // The ground point alone (the height field then skips its normal).
    bool Point(const Vec3& at, Vec3& point) const;
};

}  // namespace ground
}  // namespace dinosim
