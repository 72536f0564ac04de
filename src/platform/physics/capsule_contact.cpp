// Capsule against capsule or sphere: each is a segment (a sphere's is a point) grown by its
// radius, so the contact lies along the line between the segments' closest points: the normal
// along it, the depth its length less both radii. One point per step, as GJK gives; the
// manifold keeps the points of earlier steps while they hold.
#include "platform/physics/capsule_contact.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "platform/physics/segment_closest.h"
#include "platform/physics/zone_algorithm.h"

namespace dinosim::physics_detail {
namespace {

// A capsule's or sphere's core segment in world space, and its radius.
struct RoundZone {
    btVector3 a, b;
    btScalar radius;

    explicit RoundZone(const btCollisionObjectWrapper& w) {
        const btTransform& t = w.getWorldTransform();
        const btCollisionShape& shape = *w.getCollisionShape();
        if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const btVector3 axis =
                t.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
            a = t.getOrigin() - axis;
            b = t.getOrigin() + axis;
            radius = capsule.getRadius();
        } else {
            a = b = t.getOrigin();
            radius = static_cast<const btSphereShape&>(shape).getRadius();
        }
    }
};

class CapsuleContactAlgorithm final : public ZoneAlgorithm {
  public:
    CapsuleContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                            const btCollisionObjectWrapper* body0,
                            const btCollisionObjectWrapper* body1, bool)
        : ZoneAlgorithm(ci, body0, body1) {}

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                          btManifoldResult* out) override {
        if (!manifold_) return;
        out->setPersistentManifold(manifold_);
        const RoundZone z0(*body0), z1(*body1);
        btScalar s, t;
        ClosestOfSegments(z0.a, z0.b, z1.a, z1.b, s, t);
        const btVector3 p0 = z0.a + (z0.b - z0.a) * s, p1 = z1.a + (z1.b - z1.a) * t;
        const btVector3 gap = p0 - p1;
        const btScalar d = gap.length();
        const btScalar depth = d - z0.radius - z1.radius;
        if (depth < manifold_->getContactBreakingThreshold()) {
            // From the second zone toward the first; axes that cross meet across both.
            btVector3 normal;
            if (d > btScalar(1e-6)) {
                normal = gap / d;
            } else {
                normal = (z0.b - z0.a).cross(z1.b - z1.a);
                if (normal.length2() < btScalar(1e-12)) normal = btVector3(0, 1, 0);
                normal.normalize();
            }
            const btVector3 on1 = p1 + normal * z1.radius;
            // Bullet's manifold points run from its second body to its first.
            if (manifold_->getBody0() == body0->getCollisionObject()) {
                out->addContactPoint(normal, on1, depth);
            } else {
                out->addContactPoint(-normal, on1 + normal * depth, depth);
            }
        }
        if (ownManifold_) out->refreshContactPoints();
    }
};

}  // namespace

void RegisterCapsuleContacts(btCollisionDispatcher& dispatcher) {
    // Stateless, so every dispatcher may share it.
    static ZoneCreateFunc<CapsuleContactAlgorithm> contacts(false);
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                                           &contacts);
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                           &contacts);
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                                           &contacts);
}

}  // namespace dinosim::physics_detail
