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
#include "platform/physics/zone_dispatcher.h"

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

// Two creatures in a collision world of their own, ours or Bullet's compound algorithm.
struct Pair {
    Creature a, b;
    btDefaultCollisionConfiguration config;
    physics_detail::ZoneDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btCollisionObject objectA, objectB;

    explicit Pair(bool ours) {
        if (ours) {
            physics_detail::RegisterCapsuleContacts(dispatcher);
            physics_detail::RegisterCompoundContacts(dispatcher);
        }
        objectA.setCollisionShape(&a.compound);
        objectB.setCollisionShape(&b.compound);
        world.addCollisionObject(&objectA);
        world.addCollisionObject(&objectB);
    }
    ~Pair() {
        world.removeCollisionObject(&objectA);
        world.removeCollisionObject(&objectB);
    }

    // One collision pass at these poses, and what touches after it.
    Touches Step(const btTransform& poseA, const btTransform& poseB) {
        objectA.setWorldTransform(poseA);
        objectB.setWorldTransform(poseB);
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
                    deepest = {pt.getDistance(),
                               aFirst ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB};
                }
            }
        }
        return touches;
    }
};

Touches Detect(bool ours, const btTransform& poseA, const btTransform& poseB) {
    return Pair(ours).Step(poseA, poseB);
}

// Points Bullet keeps a hair apart may come or go with the method; a real overlap must be found
// by both, on the same zones. Returns how many such overlaps there were.
int ExpectSameOverlaps(const Touches& bullet, const Touches& ours) {
    int overlaps = 0;
    for (const auto& [zones, deepest] : bullet) {
        if (deepest.depth > -0.002f) continue;
        SCOPED_TRACE("zones " + std::to_string(zones.first) + "/" + std::to_string(zones.second));
        ++overlaps;
        const auto found = ours.find(zones);
        if (found == ours.end()) {
            ADD_FAILURE() << "only in Bullet's";
            continue;
        }
        EXPECT_NEAR(found->second.depth, deepest.depth, 0.002f);
        EXPECT_GT(found->second.normal.dot(deepest.normal), std::cos(0.035f));
    }
    for (const auto& [zones, deepest] : ours) {
        if (deepest.depth > -0.002f) continue;
        EXPECT_TRUE(bullet.count(zones))
            << "zones " << zones.first << "/" << zones.second << " only in ours";
    }
    return overlaps;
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
        touchingSomewhere += ExpectSameOverlaps(bullet, ours);
    }
    EXPECT_GE(touchingSomewhere, 6);  // the table has to exercise contacts at all
}

// The same from step to step in one world: a creature walks sideways into another while turning,
// presses into it and walks off again. The zone pairs' algorithms are kept between steps, and
// those whose zones lie apart are passed over while their manifolds are empty: what touches at
// each step must still be what Bullet's algorithm finds.
TEST(CompoundContact, SameZonesTouchAsWithBulletsStepAfterStep) {
    Pair bullet(false), ours(true);
    const btTransform poseA(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(5, 1, -2));
    int overlaps = 0;
    constexpr int kSteps = 48;
    for (int step = 0; step <= kSteps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // In from 3 m to the side, 0.6 m into the other at the middle, out again.
        const float t = float(step) / kSteps;
        const float side = 0.6f + 2.4f * std::abs(2 * t - 1);
        const btQuaternion turn(btVector3(0, 1, 0), 0.8f * t);
        const btTransform poseB(poseA.getRotation() * turn,
                                poseA * btVector3(side, 0.1f * t, 0.6f - 1.2f * t));
        overlaps += ExpectSameOverlaps(bullet.Step(poseA, poseB), ours.Step(poseA, poseB));
    }
    EXPECT_GE(overlaps, 10);  // the walk has to press the creatures into each other
}

}  // namespace
}  // namespace dinosim::physics_test
