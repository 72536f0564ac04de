#pragma once
// A compound's zones placed in the world: each zone's world pose, its world box and its box in
// the compound's own frame (as the compound's tree keeps it). The compound algorithms test
// zones against zones of a neighbour and against the terrain or a trunk; a creature in a crowd
// is in a dozen such pairs a step, and placing its zones once for the step, side by side in
// memory, spares every later pair the transforms, the shapes' boxes and the reads of the tree's
// scattered leaves.
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btTransform.h>

#include <vector>

#include "platform/physics/zone_filter.h"

namespace dinosim::physics_detail {

struct PlacedZone {
    btTransform world;
    btVector3 min, max;            // world box
    btVector3 localMin, localMax;  // box in the compound's frame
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

// Places every zone of `compound` at `pose` into `zones` (one per child, by child index).
void PlaceZones(const btCompoundShape& compound, const btTransform& pose, PlacedZone* zones);

// One step's placements, by collision object: a compound is placed the first time a pair asks
// for it in the step, and kept until the step's collision pass ends. A placed body's slot is
// kept in its collision object's third user index.
class StepPlacements {
  public:
    void Begin() {
        bodies_.resize(0);
        zones_.resize(0);
        open_ = true;
    }
    void End() { open_ = false; }

    // The zones of the compound objects `a` and `b` at their poses (valid until the next
    // call): the step's placements while its collision pass runs, else placed for this call.
    void Zones(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b,
               const PlacedZone*& zonesA, const PlacedZone*& zonesB);
    const PlacedZone* Zones(const btCollisionObjectWrapper& a);

  private:
    struct Body {
        const btCollisionObject* object;
        int first;  // in zones_
    };
    // Where `a`'s zones start in zones_, placed now if the step has not placed them yet; -1
    // when the step cannot keep them (no pass open, or not a top-level object at its pose).
    int Find(const btCollisionObjectWrapper& a);
    // Places `a`'s zones at the end of loose_ and returns where they start.
    std::size_t PlaceLoose(const btCollisionObjectWrapper& a);

    std::vector<Body> bodies_;
    std::vector<PlacedZone> zones_;
    std::vector<PlacedZone> loose_;  // placed for one call only
    bool open_ = false;
};

}  // namespace dinosim::physics_detail
