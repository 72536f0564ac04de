/*
 * Turns the child shapes of Bullet compounds into world-space boxes, poses and bounding capsules,
 * and keeps the results so that later pairs of a step can reuse them. PlaceZones does the placing
 * and has HoldInCapsule finish each zone, whose capsule LeastGap then compares with another's.
 * Between Begin and End, StepPlacements stores placements in kept_ and finds them again through
 * the collision object's third user index; whatever it cannot keep goes to loose_, which the next
 * such request overwrites. Both stores are growing vectors, so the pointers handed out last only
 * until something else is placed.
 */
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
    // A segment of zero length at the origin is already right for a ball, which then needs only
    // its radius; the other shapes push the ends apart.
    zone.end0 = zone.end1 = t.getOrigin();
    // Stays negative for shapes the switch does not handle, which LeastGap takes as unknown.
    zone.reach = -1;
    switch (zone.shape->getShapeType()) {
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(*zone.shape);
            // The half height covers only the straight part of the capsule, so the ends are the
            // centres of its caps.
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
            // The half diagonal of the cross-section reaches the box's edges. Half extents (1, 3,
            // 2) give a segment 3 each way along y and a radius of sqrt(2*2 + 1*1), about 2.24.
            zone.reach = std::sqrt(a * a + b * b);
            break;
        }
        default:
            break;
    }
}

// A lower bound on the distance, since each capsule encloses its zone: two balls of radius 1 with
// centres 3 apart give 1. A negative result proves no contact, it only fails to rule one out, and
// so an unknown capsule returns -1.
btScalar LeastGap(const PlacedZone& a, const PlacedZone& b) {
    if (a.reach < 0 || b.reach < 0) return -1;
    btScalar s, t;
    ClosestOfSegments(a.end0, a.end1, b.end0, b.end1, s, t);
    const btVector3 gap = (a.end0 + (a.end1 - a.end0) * s) - (b.end0 + (b.end1 - b.end0) * t);
    return gap.length() - a.reach - b.reach;
}

void PlaceZones(const btCompoundShape& compound, const btTransform& pose, ZoneBoxes* boxes,
                PlacedZone* zones, btVector3& min, btVector3& max) {
    // The cast is needed because Bullet's accessor is not const; the list is only read here.
    const btCompoundShapeChild* children = const_cast<btCompoundShape&>(compound).getChildList();
    const int count = compound.getNumChildShapes();
    // Starts inside out so that the first zone's box replaces both corners. A compound without
    // children keeps this inverted box.
    min = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    max = -min;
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
        ZoneBoxes& box = boxes[i];
        PlacedZone& zone = zones[i];
        zone.shape = child.m_childShape;
        zone.world = pose * child.m_transform;
        zone.shape->getAabb(zone.world, box.min, box.max);
        min.setMin(box.min);
        max.setMax(box.max);
        zone.stamp = StampOf(*zone.shape);
        // Needs the shape and world pose set above.
        HoldInCapsule(zone);
        // The compound's tree keeps the zone's box in its frame, up to date with the pose sync.
        if (const btDbvtNode* leaf = child.m_node) {
            box.localMin = leaf->volume.Mins();
            box.localMax = leaf->volume.Maxs();
        } else {
            // Without a tree there is no leaf to read, so the box is worked out from the child's
            // own transform.
            zone.shape->getAabb(child.m_transform, box.localMin, box.localMax);
        }
    }
}

std::size_t StepPlacements::Zones_::Place(const btCollisionObject* object,
                                          const btCollisionShape& shape, const btTransform& pose) {
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    // The new zones start where the previous body's end: after a body with 5 zones, one with 3
    // gets first = 5 and the arrays grow to 8. Body stores this index and not a pointer, because
    // resizing may move the arrays.
    const std::size_t first = boxes.size(), count = std::size_t(compound.getNumChildShapes());
    boxes.resize(first + count);
    zones.resize(first + count);
    Body body{object, first, btVector3(), btVector3()};
    PlaceZones(compound, pose, boxes.data() + first, zones.data() + first, body.min, body.max);
    bodies.push_back(body);
    return bodies.size() - 1;
}

// The pose is compared by address, not by value: only a wrapper that refers to the object's own
// transform and shape qualifies.
int StepPlacements::Find(const btCollisionObjectWrapper& a) {
    const btCollisionObject* object = a.getCollisionObject();
    // A compound inside another compound, or one asked about at some other pose, is not the
    // body the step placed.
    if (!open_ || &a.getWorldTransform() != &object->getWorldTransform() ||
        a.getCollisionShape() != object->getCollisionShape())
        return -1;
    // The user index outlives the step that wrote it, so it is trusted only if it is in range and
    // that entry names this very object. A leftover 7 when just 3 bodies are placed, or when entry
    // 7 belongs to another object, leads to a new placement.
    const int slot = object->getUserIndex3();
    if (slot >= 0 && std::size_t(slot) < kept_.bodies.size() &&
        kept_.bodies[std::size_t(slot)].object == object)
        return slot;
    return int(Place(*object));
}

// Appends without looking for an earlier placement of the object; Find makes that check before
// calling.
std::size_t StepPlacements::Place(const btCollisionObject& object) {
    const std::size_t slot =
        kept_.Place(&object, *object.getCollisionShape(), object.getWorldTransform());
    const_cast<btCollisionObject&>(object).setUserIndex3(int(slot));
    return slot;
}

namespace {

// The compound test also guards the static casts made on these objects' shapes below.
bool AwakeCompound(const btCollisionObject& object) {
    return object.isActive() && object.getCollisionShape()->isCompound();
}

const btCompoundShapeChild* ChildrenOf(const btCollisionObject& object) {
    return const_cast<btCompoundShape*>(
               static_cast<const btCompoundShape*>(object.getCollisionShape()))
        ->getChildList();
}

}  // namespace

// Goes straight to Place, so it relies on running once per pass, before pairs ask for their zones.
void StepPlacements::PlaceAwake(const btCollisionObjectArray& objects) {
    if (!open_) return;
    const int count = objects.size();
    // Four bodies ahead the object, three its compound, two the compound's list of zones, one
    // the zones' shapes and tree leaves.
    for (int k = 0; k < count; ++k) {
        // Each stage reads what the one before it requested. Body 10 has its object requested at k
        // = 6, its compound at 7, its child list at 8 and its zones' shapes and leaves at 9, and
        // is placed at 10.
        if (k + 4 < count) {
            const char* object = reinterpret_cast<const char*>(objects[k + 4]);
            __builtin_prefetch(object + 3 * 64);  // shape, activation, flags
            __builtin_prefetch(object + 4 * 64);  // user indices
        }
        if (k + 3 < count && AwakeCompound(*objects[k + 3])) {
            const char* shape = reinterpret_cast<const char*>(objects[k + 3]->getCollisionShape());
            __builtin_prefetch(shape);
            __builtin_prefetch(shape + 64);
        }
        if (k + 2 < count && AwakeCompound(*objects[k + 2])) {
            const char* children = reinterpret_cast<const char*>(ChildrenOf(*objects[k + 2]));
            // Requests a fixed four lines without reading the child count; a prefetch beyond a
            // short list does not fault.
            for (int line = 0; line < 4; ++line) __builtin_prefetch(children + 64 * line);
        }
        if (k + 1 < count && AwakeCompound(*objects[k + 1])) {
            const btCollisionObject& next = *objects[k + 1];
            const btCompoundShapeChild* children = ChildrenOf(next);
            const int zones =
                static_cast<const btCompoundShape*>(next.getCollisionShape())->getNumChildShapes();
            // Bounded by the real count, unlike the stage above, because the child entries
            // themselves are read here.
            for (int i = 0; i < zones && i < 4; ++i) {
                __builtin_prefetch(children[i].m_childShape);
                __builtin_prefetch(children[i].m_node);
            }
        }
        if (AwakeCompound(*objects[k])) Place(*objects[k]);
    }
}

void StepPlacements::Zones(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b,
                           PlacedBody& placedA, PlacedBody& placedB) {
    // Both placed before either is read: placing the second may move the first.
    const int slotA = Find(a), slotB = Find(b);
    loose_.Clear();
    // A null object marks a placement that no lookup will find again. The 0 used for a kept body
    // is never read.
    const std::size_t looseA =
        slotA < 0 ? loose_.Place(nullptr, *a.getCollisionShape(), a.getWorldTransform()) : 0;
    const std::size_t looseB =
        slotB < 0 ? loose_.Place(nullptr, *b.getCollisionShape(), b.getWorldTransform()) : 0;
    // Taken only after all four possible placements, since the second loose one can also move the
    // first.
    placedA = slotA >= 0 ? kept_.At(std::size_t(slotA)) : loose_.At(looseA);
    placedB = slotB >= 0 ? kept_.At(std::size_t(slotB)) : loose_.At(looseB);
}

// Clears the loose store only when it is needed, so a kept body leaves it untouched.
PlacedBody StepPlacements::Zones(const btCollisionObjectWrapper& a) {
    const int slot = Find(a);
    if (slot >= 0) return kept_.At(std::size_t(slot));
    loose_.Clear();
    return loose_.At(loose_.Place(nullptr, *a.getCollisionShape(), a.getWorldTransform()));
}

}  // namespace dinosim::physics_detail
