#pragma once
// The compound child filter: whether two zones may touch (their layers collide, and a zone kept
// off the terrain is not tested against a height field). What it needs is written on each
// collider's Bullet shape (its stamp): Bullet calls the filter for every pair of zones whose
// bounds meet, and the shape is the one thing it has just read. The user index holds the layer
// and whether the zone meets height fields, the second user index the layers that layer
// collides with. Our compound algorithms copy the stamps when they place a body's zones and
// judge the pairs from the copies, without reading the shapes again.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <cstdint>

namespace dinosim::physics_detail {

inline constexpr int kShapeLayerBits = 31;
inline constexpr int kShapeTouchesTerrain = 1 << 5;

struct ShapeStamp {
    int type;   // Bullet's shape type
    int stamp;  // layer and terrain flag; -1 for a shape that is not a collider's
    int mask;   // the layers the shape's layer collides with
};

inline ShapeStamp StampOf(const btCollisionShape& shape) {
    return {shape.getShapeType(), shape.getUserIndex(), shape.getUserIndex2()};
}

inline bool StampsCollide(const ShapeStamp& s0, const ShapeStamp& s1) {
    const int a = s0.stamp, b = s1.stamp;
    if (a < 0 || b < 0) return true;  // a shape that is not a collider's (-1 until stamped)
    // Zones kept off the terrain skip it before any contact test.
    if ((s0.type == TERRAIN_SHAPE_PROXYTYPE && !(b & kShapeTouchesTerrain)) ||
        (s1.type == TERRAIN_SHAPE_PROXYTYPE && !(a & kShapeTouchesTerrain)))
        return false;
    return (std::uint32_t(s0.mask) >> (b & kShapeLayerBits)) & 1u;
}

// The filter the world sets as Bullet's compound child callbacks.
bool ChildPairCollides(const btCollisionShape* s0, const btCollisionShape* s1);

// Whether `filter` (one of Bullet's compound child callbacks, null for none) lets the two
// shapes, with these stamps, be tested against each other.
inline bool ChildFilterPasses(btShapePairCallback filter, const btCollisionShape* s0,
                              const ShapeStamp& stamp0, const btCollisionShape* s1,
                              const ShapeStamp& stamp1) {
    if (!filter) return true;
    return filter == &ChildPairCollides ? StampsCollide(stamp0, stamp1) : filter(s0, s1);
}

}  // namespace dinosim::physics_detail
