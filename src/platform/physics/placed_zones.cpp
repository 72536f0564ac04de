#include "platform/physics/placed_zones.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <cmath>

#include "platform/physics/segment_closest.h"

namespace dinosim::physics_detail {

void HoldInCapsule(PlacedZone& zone) {
    const btTransform& t = zone.world;
    zone.end0 = zone.end1 = t.getOrigin();
    zone.reach = -1;
    switch (zone.shape->getShapeType()) {
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(*zone.shape);
            const btVector3 axis =
                t.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
            zone.end0 -= axis;
            zone.end1 += axis;
            zone.reach = capsule.getRadius();
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            zone.reach = static_cast<const btSphereShape&>(*zone.shape).getRadius();
            break;
        case BOX_SHAPE_PROXYTYPE: {
            // Along the longest half extent, wide enough for the other two (margin included).
            const btVector3 half =
                static_cast<const btBoxShape&>(*zone.shape).getHalfExtentsWithMargin();
            const int along = half.maxAxis();
            const btVector3 axis = t.getBasis().getColumn(along) * half[along];
            zone.end0 -= axis;
            zone.end1 += axis;
            const btScalar a = half[(along + 1) % 3], b = half[(along + 2) % 3];
            zone.reach = std::sqrt(a * a + b * b);
            break;
        }
        default:
            break;
    }
}

btScalar LeastGap(const PlacedZone& a, const PlacedZone& b) {
    if (a.reach < 0 || b.reach < 0) return -1;
    btScalar s, t;
    ClosestOfSegments(a.end0, a.end1, b.end0, b.end1, s, t);
    const btVector3 gap = (a.end0 + (a.end1 - a.end0) * s) - (b.end0 + (b.end1 - b.end0) * t);
    return gap.length() - a.reach - b.reach;
}

void PlaceZones(const btCompoundShape& compound, const btTransform& pose, PlacedZone* zones) {
    const btCompoundShapeChild* children = const_cast<btCompoundShape&>(compound).getChildList();
    const int count = compound.getNumChildShapes();
    // Each zone's shape and tree leaf lie apart in memory: the next zone's are asked for while
    // this one is placed.
    constexpr int kAhead = 2;
    for (int i = 0; i < count && i < kAhead; ++i) {
        __builtin_prefetch(children[i].m_childShape);
        __builtin_prefetch(children[i].m_node);
    }
    for (int i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            __builtin_prefetch(children[i + kAhead].m_childShape);
            __builtin_prefetch(children[i + kAhead].m_node);
        }
        const btCompoundShapeChild& child = children[i];
        PlacedZone& zone = zones[i];
        zone.shape = child.m_childShape;
        zone.world = pose * child.m_transform;
        zone.shape->getAabb(zone.world, zone.min, zone.max);
        zone.stamp = StampOf(*zone.shape);
        HoldInCapsule(zone);
        // The compound's tree keeps the zone's box in its frame, up to date with the pose sync.
        if (const btDbvtNode* leaf = child.m_node) {
            zone.localMin = leaf->volume.Mins();
            zone.localMax = leaf->volume.Maxs();
        } else {
            zone.shape->getAabb(child.m_transform, zone.localMin, zone.localMax);
        }
    }
}

int StepPlacements::Find(const btCollisionObjectWrapper& a) {
    const btCollisionObject* object = a.getCollisionObject();
    // A compound inside another compound, or one asked about at some other pose, is not the
    // body the step placed.
    if (!open_ || &a.getWorldTransform() != &object->getWorldTransform() ||
        a.getCollisionShape() != object->getCollisionShape())
        return -1;
    const int slot = object->getUserIndex3();
    if (slot >= 0 && std::size_t(slot) < bodies_.size() &&
        bodies_[std::size_t(slot)].object == object)
        return bodies_[std::size_t(slot)].first;
    const auto& compound = static_cast<const btCompoundShape&>(*a.getCollisionShape());
    const int first = int(zones_.size());
    zones_.resize(zones_.size() + std::size_t(compound.getNumChildShapes()));
    PlaceZones(compound, object->getWorldTransform(), zones_.data() + first);
    const_cast<btCollisionObject*>(object)->setUserIndex3(int(bodies_.size()));
    bodies_.push_back({object, first});
    return first;
}

std::size_t StepPlacements::PlaceLoose(const btCollisionObjectWrapper& a) {
    const auto& compound = static_cast<const btCompoundShape&>(*a.getCollisionShape());
    const std::size_t first = loose_.size();
    loose_.resize(first + std::size_t(compound.getNumChildShapes()));
    PlaceZones(compound, a.getWorldTransform(), loose_.data() + first);
    return first;
}

void StepPlacements::Zones(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b,
                           const PlacedZone*& zonesA, const PlacedZone*& zonesB) {
    // Both placed before either is read: placing the second may move the first.
    const int firstA = Find(a), firstB = Find(b);
    loose_.resize(0);
    const std::size_t looseA = firstA < 0 ? PlaceLoose(a) : 0;
    const std::size_t looseB = firstB < 0 ? PlaceLoose(b) : 0;
    zonesA = firstA >= 0 ? zones_.data() + firstA : loose_.data() + looseA;
    zonesB = firstB >= 0 ? zones_.data() + firstB : loose_.data() + looseB;
}

const PlacedZone* StepPlacements::Zones(const btCollisionObjectWrapper& a) {
    const int first = Find(a);
    if (first >= 0) return zones_.data() + first;
    loose_.resize(0);
    return loose_.data() + PlaceLoose(a);
}

}  // namespace dinosim::physics_detail
