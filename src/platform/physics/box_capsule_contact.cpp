// Box against capsule: the box is an inner box grown by its margin, the capsule a segment
// grown by its radius, so while the axis stays outside the inner box the contact lies along
// the line from the axis' nearest point to the inner box: the normal along it, the depth its
// length less the radius and the margin. An axis that has sunk into the inner box is pushed
// out along the box's face that frees the capsule soonest. One point per step, as GJK gives.
#include "platform/physics/box_capsule_contact.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/box_geometry.h"
#include "platform/physics/zone_algorithm.h"

namespace dinosim::physics_detail {
namespace {

struct Contact {
    btVector3 normal;  // from the box toward the capsule
    btVector3 onBox;
    btScalar depth;
};

// The contact of the capsule a-b (box frame) of radius r with the box.
Contact Closest(const RoundedBox& box, const btVector3& a, const btVector3& b, btScalar r) {
    btScalar t0, t1;
    bool clipped0, clipped1;
    if (!ClipToInner(box, a, b, t0, t1, clipped0, clipped1)) {
        const btScalar t = NearestToInner(box, a, b);
        const btVector3 p = a + (b - a) * t;
        const btVector3 q = box.NearestInner(p);
        const btVector3 gap = p - q;
        const btScalar d = gap.length();
        const btVector3 n = d > btScalar(1e-9) ? gap / d : btVector3(0, 1, 0);
        return {box.axes * n, box.centre + box.axes * (q + n * box.margin), d - r - box.margin};
    }
    // Sunk into the inner box: of the six faces, the one the capsule leaves by the shortest
    // push.
    Contact best{btVector3(0, 1, 0), box.centre, BT_LARGE_FLOAT};
    for (int axis = 0; axis < 3; ++axis) {
        for (const btScalar side : {btScalar(1), btScalar(-1)}) {
            const btScalar lowA = side * a[axis], lowB = side * b[axis];
            const btVector3& low = lowA < lowB ? a : b;
            const btScalar push = box.inner[axis] + box.margin - (std::min(lowA, lowB) - r);
            if (push < -best.depth || best.depth == BT_LARGE_FLOAT) {
                btVector3 onFace = low;
                onFace[axis] = side * (box.inner[axis] + box.margin);
                const btVector3 n = side * box.axes.getColumn(axis);
                best = {n, box.centre + box.axes * onFace, -push};
            }
        }
    }
    return best;
}

class BoxCapsuleAlgorithm final : public ZoneAlgorithm {
  public:
    BoxCapsuleAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                        const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, bool swapped)
        : ZoneAlgorithm(ci, body0, body1), swapped_(swapped) {}

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                          btManifoldResult* out) override {
        if (!manifold_) return;
        out->setPersistentManifold(manifold_);
        const btCollisionObjectWrapper* boxSide = swapped_ ? body1 : body0;
        const btCollisionObjectWrapper* capsuleSide = swapped_ ? body0 : body1;
        const auto& shape = static_cast<const btBoxShape&>(*boxSide->getCollisionShape());
        const btTransform& pose = boxSide->getWorldTransform();
        const btVector3 half = shape.getHalfExtentsWithoutMargin();
        const btScalar margin = shape.getMargin();
        const RoundedBox box{pose.getOrigin(), pose.getBasis(), half,
                             half + btVector3(margin, margin, margin), margin};
        const auto& capsule = static_cast<const btCapsuleShape&>(*capsuleSide->getCollisionShape());
        const btTransform& t = capsuleSide->getWorldTransform();
        const btVector3 axis =
            t.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
        const Contact c = Closest(box, box.ToBox(t.getOrigin() - axis),
                                  box.ToBox(t.getOrigin() + axis), capsule.getRadius());
        if (c.depth < manifold_->getContactBreakingThreshold()) {
            // Bullet's manifold points run from its second body to its first.
            if (manifold_->getBody0() == boxSide->getCollisionObject()) {
                out->addContactPoint(-c.normal, c.onBox + c.normal * c.depth, c.depth);
            } else {
                out->addContactPoint(c.normal, c.onBox, c.depth);
            }
        }
        if (ownManifold_) out->refreshContactPoints();
    }

  private:
    bool swapped_;
};

}  // namespace

void RegisterBoxCapsuleContacts(btCollisionDispatcher& dispatcher) {
    // Stateless, so every dispatcher may share them.
    static ZoneCreateFunc<BoxCapsuleAlgorithm> boxFirst(false), capsuleFirst(true);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxFirst);
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                           &capsuleFirst);
}

}  // namespace dinosim::physics_detail
