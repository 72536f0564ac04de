// Capsule against capsule, sphere or box by the closest points of their axes (a box's: its
// inner box), judged against Bullet's general convex test on the same poses: crossing,
// parallel, end to side and tilted, touching, a little apart and well into each other.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/physics/box_capsule_contact.h"
#include "platform/physics/capsule_contact.h"

namespace dinosim::physics_test {
namespace {

using physics_detail::RegisterBoxCapsuleContacts;
using physics_detail::RegisterCapsuleContacts;

struct Deepest {
    bool found = false;
    float depth = 1e9f;
    btVector3 normal{0, 0, 0};  // toward the first body
};

// Two bodies (zones of compounds, as creatures carry them) and contact detection alone.
Deepest Detect(bool ours, btCollisionShape& a, const btTransform& poseA, btCollisionShape& b,
               const btTransform& poseB) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    if (ours) {
        RegisterCapsuleContacts(dispatcher);
        RegisterBoxCapsuleContacts(dispatcher);
    }
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btCompoundShape compoundA, compoundB;
    compoundA.addChildShape(btTransform::getIdentity(), &a);
    compoundB.addChildShape(btTransform::getIdentity(), &b);
    btCollisionObject objectA, objectB;
    objectA.setCollisionShape(&compoundA);
    objectA.setWorldTransform(poseA);
    objectB.setCollisionShape(&compoundB);
    objectB.setWorldTransform(poseB);
    world.addCollisionObject(&objectA);
    world.addCollisionObject(&objectB);
    world.performDiscreteCollisionDetection();
    Deepest deepest;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const bool aFirst = manifold->getBody0() == &objectA;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& pt = manifold->getContactPoint(p);
            if (pt.getDistance() < deepest.depth) {
                deepest = {true, pt.getDistance(),
                           aFirst ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB};
            }
        }
    }
    world.removeCollisionObject(&objectA);
    world.removeCollisionObject(&objectB);
    return deepest;
}

TEST(CapsuleContact, MatchesBulletsClosestPoints) {
    const std::function<std::unique_ptr<btCollisionShape>()> shapes[] = {
        [] { return std::make_unique<btCapsuleShapeZ>(0.3f, 1.4f); },
        [] { return std::make_unique<btCapsuleShapeX>(0.5f, 0.6f); },
        [] { return std::make_unique<btSphereShape>(0.4f); },
        [] { return std::make_unique<btBoxShape>(btVector3(0.4f, 0.3f, 0.7f)); },
    };
    constexpr int kSphere = 2, kBox = 3;
    const btTransform poseA(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 0.5f),
                            btVector3(1, 2, 3));
    struct Place {
        const char* name;
        btVector3 direction;  // from A, along which B is moved to the asked gap
        btQuaternion turn;
    };
    const Place places[] = {
        {"crossing above", {0, 1, 0}, btQuaternion(btVector3(0, 1, 0), 1.2f)},
        {"parallel beside", {1, 0, 0.1f}, btQuaternion::getIdentity()},
        {"end on", {0.1f, 0.2f, 1}, btQuaternion(btVector3(1, 0, 0), 1.5708f)},
        {"tilted", {0.6f, -0.5f, 0.4f}, btQuaternion(btVector3(1, 1, 0).normalized(), 0.8f)},
    };
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Spheres and boxes among themselves keep Bullet's algorithms.
            if ((i == kSphere || i == kBox) && (j == kSphere || j == kBox)) continue;
            for (const Place& place : places) {
                SCOPED_TRACE(std::to_string(i) + " against " + std::to_string(j) + ", " +
                             place.name);
                auto a0 = shapes[i](), b0 = shapes[j](), a1 = shapes[i](), b1 = shapes[j]();
                // Find with Bullet how far along the direction B first touches A, then compare
                // at gaps about that point.
                const btVector3 dir = poseA.getBasis() * place.direction.normalized();
                auto poseB = [&](float s) {
                    return btTransform(poseA.getRotation() * place.turn,
                                       poseA.getOrigin() + dir * s);
                };
                float in = 0, out = 5;
                for (int k = 0; k < 30; ++k) {
                    const float mid = 0.5f * (in + out);
                    const Deepest d = Detect(false, *a0, poseA, *b0, poseB(mid));
                    (d.found && d.depth <= 0 ? in : out) = mid;
                }
                for (const float offset : {-0.3f, -0.05f, -0.005f, 0.004f}) {
                    SCOPED_TRACE("offset " + std::to_string(offset));
                    const Deepest bullet = Detect(false, *a0, poseA, *b0, poseB(in + offset));
                    const Deepest ours = Detect(true, *a1, poseA, *b1, poseB(in + offset));
                    ASSERT_EQ(ours.found, bullet.found);
                    if (!bullet.found) continue;
                    EXPECT_NEAR(ours.depth, bullet.depth, 0.002f);
                    EXPECT_GT(ours.normal.dot(bullet.normal), std::cos(0.02f));
                }
            }
        }
    }
}

// A capsule whose axis has sunk into a box's core is pushed out through the face that frees it
// soonest, as deep as Bullet's penetration test finds, either way round.
TEST(CapsuleContact, AnAxisSunkIntoABoxLeavesByTheNearestFace) {
    const btTransform boxPose(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(2, 1, -1));
    struct Sunk {
        const char* name;
        btVector3 at;  // the capsule's centre in the box's frame
        btQuaternion turn;
    };
    const Sunk cases[] = {
        {"across, just under the top", {0.1f, 0.15f, 0.2f}, btQuaternion(btVector3(0, 1, 0), 1.2f)},
        {"along, near a side", {0.25f, -0.05f, 0.1f}, btQuaternion::getIdentity()},
    };
    for (const Sunk& k : cases) {
        for (const bool boxFirst : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (boxFirst ? ", box first" : ", capsule first"));
            btBoxShape box0(btVector3(0.4f, 0.3f, 0.7f)), box1(btVector3(0.4f, 0.3f, 0.7f));
            btCapsuleShapeZ capsule0(0.1f, 0.8f), capsule1(0.1f, 0.8f);
            const btTransform capsulePose = boxPose * btTransform(k.turn, k.at);
            const Deepest bullet = boxFirst ? Detect(false, box0, boxPose, capsule0, capsulePose)
                                            : Detect(false, capsule0, capsulePose, box0, boxPose);
            const Deepest ours = boxFirst ? Detect(true, box1, boxPose, capsule1, capsulePose)
                                          : Detect(true, capsule1, capsulePose, box1, boxPose);
            ASSERT_TRUE(bullet.found);
            ASSERT_TRUE(ours.found);
            EXPECT_NEAR(ours.depth, bullet.depth, 0.005f);
            EXPECT_GT(ours.normal.dot(bullet.normal), std::cos(0.05f));
        }
    }
}

}  // namespace
}  // namespace dinosim::physics_test
