#pragma once
// Contacts of the zones (spheres, capsules, boxes) with the terrain, worked out from the
// height grid itself. Bullet's own path hands every triangle under a zone to a general convex
// test (GJK, EPA on overlap), which made the creatures' zones against the island most of the
// physics step; here each triangle in the zone's footprint costs a few closest-point tests, and
// a box its corners and the grid's samples and edges inside it (box_terrain_contact.cpp).
//
// The triangles are Bullet's (each cell split along the diagonal from (x+1, z) to (x, z+1)), so
// bodies rest where the ray casts and the ground probes see the surface. Contacts go into
// Bullet's manifolds like any of its algorithms' (normal, depth, the point on either side), so
// the solver, friction and the contact events see no difference. One departure: the ground is
// solid. A zone whose centre has sunk below the surface is pushed out along the face under it;
// Bullet's double-sided triangles would push it further down.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

class btCollisionDispatcher;

namespace dinosim::physics_detail {

// A height field of float samples whose grid the terrain contacts read (Bullet keeps it to
// itself). Same triangles and bounds as btHeightfieldTerrainShape.
class TerrainGridShape final : public btHeightfieldTerrainShape {
  public:
    TerrainGridShape(int samplesX, int samplesZ, const float* heights, float minHeight,
                     float maxHeight)
        : btHeightfieldTerrainShape(samplesX, samplesZ, heights, minHeight, maxHeight,
                                    /*upAxis=*/1, /*flipQuadEdges=*/false) {}

    const float* heights() const { return m_heightfieldDataFloat; }
    int samplesX() const { return m_heightStickWidth; }
    int samplesZ() const { return m_heightStickLength; }
    // The unscaled height at the shape's local origin (Bullet centres the grid on its bounds).
    float originHeight() const { return m_localOrigin.y(); }
};

// Has `dispatcher` use the terrain contacts for spheres, capsules and boxes (on their own or
// as zones of a compound) against TerrainGridShape height fields; other height fields keep
// Bullet's algorithm.
void RegisterTerrainContacts(btCollisionDispatcher& dispatcher);

}  // namespace dinosim::physics_detail
