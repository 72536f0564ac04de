#pragma once
// A compound's zones placed in the world: each zone's world box and its box in the compound's
// own frame (as the compound's tree keeps it), and apart from those its world pose, shape and a
// capsule that holds it. The compound algorithms test zones against zones of a neighbour and
// against the terrain or a trunk; a creature in a crowd is in a dozen such pairs a step, and
// placing its zones once for the step, side by side in memory, spares every later pair the
// transforms, the shapes' boxes and the reads of the tree's scattered leaves. The boxes, which
// every pair tests for every zone, lie on their own, one line a zone.
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btTransform.h>

#include <vector>

#include "platform/physics/zone_filter.h"

namespace dinosim::physics_detail {

struct ZoneBoxes {
    btVector3 min, max;            // world box
    btVector3 localMin, localMax;  // box in the compound's frame
};

struct PlacedZone {
    btTransform world;
    // A capsule that holds the zone (the zone's own for capsules and balls, one along a box's
    // longest axis): zones whose capsules lie apart lie at least as far apart. Its radius is
    // negative for a shape it is not worked out for.
    btVector3 end0, end1;
    btScalar reach;
    const btCollisionShape* shape;
    ShapeStamp stamp;  // what the child filter reads of the shape
};

// Works out the capsule of a zone whose world pose and shape are set.
void HoldInCapsule(PlacedZone& zone);

// How far apart two zones are at least (negative: they may touch).
btScalar LeastGap(const PlacedZone& a, const PlacedZone& b);

// A body's placed zones, by child index, and the world box around them all.
struct PlacedBody {
    const ZoneBoxes* boxes;
    const PlacedZone* zones;
    btVector3 min, max;
};

// Places every zone of `compound` at `pose` (one of each per child, by child index); `min` and
// `max` become the world box around them.
void PlaceZones(const btCompoundShape& compound, const btTransform& pose, ZoneBoxes* boxes,
                PlacedZone* zones, btVector3& min, btVector3& max);

// One step's placements, by collision object: a compound is placed the first time a pair asks
// for it in the step, and kept until the step's collision pass ends. A placed body's slot is
// kept in its collision object's third user index.
class StepPlacements {
  public:
    void Begin() {
        kept_.Clear();
        open_ = true;
    }
    void End() { open_ = false; }

    // Places the zones of every awake body of `objects` with a compound, one body after the
    // other with the memory of the bodies ahead asked for in stages: nearly every awake body is
    // in some pair (the ground, at least), and placed on a pair's demand each body's records
    // were read while nothing else was asked for. Bodies asleep are placed when asked.
    void PlaceAwake(const btCollisionObjectArray& objects);

    // The zones of the compound objects `a` and `b` at their poses (valid until the next
    // call): the step's placements while its collision pass runs, else placed for this call.
    void Zones(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b,
               PlacedBody& placedA, PlacedBody& placedB);
    PlacedBody Zones(const btCollisionObjectWrapper& a);

  private:
    struct Body {
        const btCollisionObject* object;
        std::size_t first;  // in boxes_ and zones_
        btVector3 min, max;
    };
    struct Zones_ {
        std::vector<Body> bodies;
        std::vector<ZoneBoxes> boxes;
        std::vector<PlacedZone> zones;

        void Clear() {
            bodies.resize(0);
            boxes.resize(0);
            zones.resize(0);
        }
        // Places `object`'s compound at `pose` after the others; returns its index in bodies.
        std::size_t Place(const btCollisionObject* object, const btCollisionShape& shape,
                          const btTransform& pose);
        PlacedBody At(std::size_t body) const {
            const Body& b = bodies[body];
            return {boxes.data() + b.first, zones.data() + b.first, b.min, b.max};
        }
    };
    // The index of `a` in kept_.bodies, placed now if the step has not placed it yet; -1 when
    // the step cannot keep it (no pass open, or not a top-level object at its own pose).
    int Find(const btCollisionObjectWrapper& a);
    std::size_t Place(const btCollisionObject& object);

    Zones_ kept_;
    Zones_ loose_;  // placed for one call only
    bool open_ = false;
};

}  // namespace dinosim::physics_detail
