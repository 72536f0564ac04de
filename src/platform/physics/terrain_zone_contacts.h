#pragma once
// The contacts of each kind of zone with a height grid, worked out in the height field's own
// frame, and the sink that gathers them for the manifold. terrain_contact.cpp has the round
// zones and the algorithm that picks among them; box_terrain_contact.cpp the boxes.
#include <LinearMath/btTransform.h>

#include <algorithm>

#include "platform/physics/terrain_geometry.h"
#include "platform/physics/zone_algorithm.h"

namespace dinosim::physics_detail {

// Gathers the contacts found in the height field's frame and hands them to the manifold as
// world-space points. The manifold merges a new point with one it holds nearby, the newer one
// winning; the contacts go in shallowest first, so that of neighbours the deepest stays.
// Bullet's manifold points run from its second body to its first: the normal points toward
// the first body and the point given lies on the second.
class ContactSink {
  public:
    explicit ContactSink(btScalar threshold) : threshold(threshold) {}

    void Add(const btVector3& onTerrain, const btVector3& normal, btScalar depth) {
        if (depth >= threshold) return;
        if (count_ == kMax) {
            // Full (a zone lying over many cells): the shallowest gives way.
            Found* shallowest = std::max_element(found_, found_ + count_, Shallower);
            if (shallowest->depth <= depth) return;
            *shallowest = {onTerrain, normal, depth};
            return;
        }
        found_[count_++] = {onTerrain, normal, depth};
    }

    void Flush(btManifoldResult& out, const btTransform& terrain, bool zoneFirst) {
        std::sort(found_, found_ + count_, Shallower);
        for (int i = 0; i < count_; ++i) {
            const btVector3 n = terrain.getBasis() * found_[i].normal;
            const btVector3 p = terrain(found_[i].onTerrain);
            const btScalar depth = found_[i].depth;
            if (zoneFirst) {
                out.addContactPoint(n, p, depth);
            } else {
                out.addContactPoint(-n, p + n * depth, depth);
            }
        }
        count_ = 0;
    }

    const btScalar threshold;  // the manifold keeps no point separated by more

  private:
    struct Found {
        btVector3 onTerrain, normal;
        btScalar depth;
    };
    static bool Shallower(const Found& x, const Found& y) { return x.depth > y.depth; }
    static constexpr int kMax = 48;
    Found found_[kMax];
    int count_ = 0;
};

// A ball of radius r around c (r = 0: a point) against the triangles it reaches. A centre
// under the surface is pushed out along the face above it. `liftOnly`: closest points that
// would push the ball down or sideways (from past a triangle's edge) are left out.
void BallContacts(const TerrainGrid& grid, const btVector3& c, btScalar r, ContactSink& sink,
                  bool liftOnly = false);
// A capsule of radius r around the axis a-b.
void CapsuleContacts(const TerrainGrid& grid, const btVector3& a, const btVector3& b, btScalar r,
                     ContactSink& sink);
// A box at `pose` (in the height field's frame) of half extents `half` rounded by `margin`, as
// Bullet's boxes are: the inner box grown by the margin in every direction.
void BoxContacts(const TerrainGrid& grid, const btTransform& pose, const btVector3& half,
                 btScalar margin, ContactSink& sink);

}  // namespace dinosim::physics_detail
