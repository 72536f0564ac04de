// Zones against a trigger box by overlap alone, judged against Bullet's general convex test:
// along rays out of the box, through its faces and past an edge, both say "inside" up to the
// same distance (within a centimetre; Bullet's box has edges rounded by its margin).
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/trigger_overlap.h"

namespace dinosim::physics_test {
namespace {

using physics_detail::RegisterTriggerOverlaps;

// A Bullet world with one trigger box turned off the axes; with or without our overlap test.
class TriggerWorld {
  public:
    explicit TriggerWorld(bool ours)
        : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        if (ours) RegisterTriggerOverlaps(dispatcher_);
        trigger_.setCollisionShape(&box_);
        trigger_.setWorldTransform(kTriggerPose);
        trigger_.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world_.addCollisionObject(&trigger_);
    }
    ~TriggerWorld() {
        if (zone_) world_.removeRigidBody(zone_.get());
        world_.removeCollisionObject(&trigger_);
    }

    // The zone as a compound's child on a body, as creatures carry them.
    void SetZone(btCollisionShape& shape) {
        compound_.addChildShape(btTransform::getIdentity(), &shape);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &compound_, btVector3(1, 1, 1));
        zone_ = std::make_unique<btRigidBody>(info);
        zone_->setActivationState(DISABLE_DEACTIVATION);
        world_.addRigidBody(zone_.get());
    }

    bool Overlaps(const btTransform& pose) {
        zone_->setWorldTransform(pose);
        for (int m = 0; m < dispatcher_.getNumManifolds(); ++m)
            dispatcher_.getManifoldByIndexInternal(m)->clearManifold();
        world_.performDiscreteCollisionDetection();
        for (int m = 0; m < dispatcher_.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(m);
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                if (manifold->getContactPoint(p).getDistance() <= 0) return true;
            }
        }
        return false;
    }

    static inline const btTransform kTriggerPose{
        btQuaternion(btVector3(0.2f, 1, 0.1f).normalized(), 0.7f), btVector3(10, -3, 4)};

  private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btBoxShape box_{btVector3(6, 2, 4)};
    btCollisionObject trigger_;
    btCompoundShape compound_;
    std::unique_ptr<btRigidBody> zone_;
};

struct ShapeCase {
    const char* name;
    std::function<std::unique_ptr<btCollisionShape>()> make;
};

TEST(TriggerOverlap, ZonesAreInsideAsFarAsBulletSays) {
    const ShapeCase shapes[] = {
        {"sphere", [] { return std::make_unique<btSphereShape>(0.5f); }},
        {"capsule", [] { return std::make_unique<btCapsuleShapeZ>(0.3f, 1.4f); }},
        {"box", [] { return std::make_unique<btBoxShape>(btVector3(0.3f, 0.25f, 0.9f)); }},
    };
    // Rays from the trigger's centre (in its frame): through each kind of face, obliquely
    // through a face, and out past an edge.
    const btVector3 rays[] = {{1, 0, 0},          {0, 1, 0},        {0, 0, -1},
                              {0.8f, 0.5f, 0.3f}, {0.3f, -1, 0.2f}, {6, 2, 0.5f}};
    const btQuaternion turns[] = {btQuaternion::getIdentity(),
                                  btQuaternion(btVector3(1, 0.4f, -0.3f).normalized(), 1.1f)};
    for (const ShapeCase& shape : shapes) {
        for (const btVector3& ray : rays) {
            for (const btQuaternion& turn : turns) {
                SCOPED_TRACE(std::string(shape.name) + " along " + std::to_string(ray.x()) + " " +
                             std::to_string(ray.y()) + " " + std::to_string(ray.z()));
                auto shapeA = shape.make(), shapeB = shape.make();
                TriggerWorld bullet(false), ours(true);
                bullet.SetZone(*shapeA);
                ours.SetZone(*shapeB);
                const btVector3 dir = ray.normalized();
                auto pose = [&](float s) {
                    const btTransform& t = TriggerWorld::kTriggerPose;
                    return btTransform(t.getRotation() * turn, t(dir * s));
                };
                // How far out Bullet still finds the zone inside.
                float in = 0, out = 20;
                ASSERT_TRUE(bullet.Overlaps(pose(in)));
                ASSERT_FALSE(bullet.Overlaps(pose(out)));
                for (int i = 0; i < 30; ++i) {
                    const float mid = 0.5f * (in + out);
                    (bullet.Overlaps(pose(mid)) ? in : out) = mid;
                }
                EXPECT_TRUE(ours.Overlaps(pose(0)));
                EXPECT_TRUE(ours.Overlaps(pose(in - 0.01f)));
                EXPECT_FALSE(ours.Overlaps(pose(in + 0.01f)));
                EXPECT_FALSE(ours.Overlaps(pose(out + 3)));
            }
        }
    }
}

}  // namespace
}  // namespace dinosim::physics_test
