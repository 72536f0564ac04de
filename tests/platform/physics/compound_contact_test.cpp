// Two creatures' compounds against each other zone by zone, judged against Bullet's own
// compound-against-compound algorithm on the same poses: which zones touch which, and for each
// such pair the deepest point's depth and normal.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "platform/physics/capsule_contact.h"
#include "platform/physics/compound_contact.h"

namespace dinosim::physics_test {
namespace {

struct Deepest {
    float depth = 1e9f;
    btVector3 normal{0, 0, 0};  // toward the first body
};
// By (zone of the first body, zone of the second).
using Touches = std::map<std::pair<int, int>, Deepest>;

// A creature-like compound: a body capsule along Z, a head ball in front, a tail capsule behind
// and a box of a leg under the body.
struct Creature {
    btCapsuleShapeZ body{0.5f, 1.6f};
    btSphereShape head{0.35f};
    btCapsuleShapeZ tail{0.2f, 1.4f};
    btBoxShape leg{btVector3(0.15f, 0.45f, 0.2f)};
    btCompoundShape compound;

    Creature() {
        compound.addChildShape(btTransform::getIdentity(), &body);
        compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 1.6f)),
                               &head);
        compound.addChildShape(
            btTransform(btQuaternion(btVector3(1, 0, 0), 0.2f), btVector3(0, 0.1f, -1.9f)), &tail);
        compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.8f, 0.5f)),
                               &leg);
    }
};

Touches Detect(bool ours, const btTransform& poseA, const btTransform& poseB) {
    Creature a, b;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    if (ours) {
        physics_detail::RegisterCapsuleContacts(dispatcher);
        physics_detail::RegisterCompoundContacts(dispatcher);
    }
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btCollisionObject objectA, objectB;
    objectA.setCollisionShape(&a.compound);
    objectA.setWorldTransform(poseA);
    objectB.setCollisionShape(&b.compound);
    objectB.setWorldTransform(poseB);
    world.addCollisionObject(&objectA);
    world.addCollisionObject(&objectB);
    world.performDiscreteCollisionDetection();
    Touches touches;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const bool aFirst = manifold->getBody0() == &objectA;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& pt = manifold->getContactPoint(p);
            const auto zones = aFirst ? std::make_pair(pt.m_index0, pt.m_index1)
                                      : std::make_pair(pt.m_index1, pt.m_index0);
            Deepest& deepest = touches[zones];
            if (pt.getDistance() < deepest.depth) {
                deepest = {pt.getDistance(), aFirst ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB};
            }
        }
    }
    world.removeCollisionObject(&objectA);
    world.removeCollisionObject(&objectB);
    return touches;
}

TEST(CompoundContact, SameZonesTouchAsWithBulletsCompoundAlgorithm) {
    const btTransform poseA(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(5, 1, -2));
    struct Place {
        const char* name;
        btVector3 offset;  // in A's frame
        btQuaternion turn;
    };
    const btQuaternion none = btQuaternion::getIdentity();
    const Place places[] = {
        {"side by side, bodies pressed", {0.9f, 0, 0.2f}, none},
        {"head into the tail", {0.1f, 0.1f, -3.8f}, none},
        {"across, on top", {0, 1.0f, 0.3f}, btQuaternion(btVector3(0, 1, 0), 1.5708f)},
        {"leg into the other's body", {0.3f, -1.2f, 0}, btQuaternion(btVector3(0, 1, 0), 0.7f)},
        {"deep, turned", {0.4f, 0.2f, 0.5f}, btQuaternion(btVector3(1, 1, 0).normalized(), 0.9f)},
        {"apart", {2.5f, 0, 0}, none},
        {"boxes apart, tails crossing",
         {1.2f, 0.3f, -4.2f},
         btQuaternion(btVector3(0, 1, 0), 2.4f)},
    };
    int touchingSomewhere = 0;
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        const btTransform poseB(poseA.getRotation() * place.turn, poseA * place.offset);
        const Touches bullet = Detect(false, poseA, poseB);
        const Touches ours = Detect(true, poseA, poseB);
        // Points Bullet keeps a hair apart may come or go with the method; a real overlap must
        // be found by both, on the same zones.
        for (const auto& [zones, deepest] : bullet) {
            if (deepest.depth > -0.002f) continue;
            SCOPED_TRACE("zones " + std::to_string(zones.first) + "/" +
                         std::to_string(zones.second));
            ++touchingSomewhere;
            const auto found = ours.find(zones);
            ASSERT_NE(found, ours.end());
            EXPECT_NEAR(found->second.depth, deepest.depth, 0.002f);
            EXPECT_GT(found->second.normal.dot(deepest.normal), std::cos(0.035f));
        }
        for (const auto& [zones, deepest] : ours) {
            if (deepest.depth > -0.002f) continue;
            EXPECT_TRUE(bullet.count(zones))
                << "zones " << zones.first << "/" << zones.second << " only in ours";
        }
    }
    EXPECT_GE(touchingSomewhere, 6);  // the table has to exercise contacts at all
}

}  // namespace
}  // namespace dinosim::physics_test
