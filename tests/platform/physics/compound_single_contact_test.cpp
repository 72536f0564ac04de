// A compound's zones against one other shape (the terrain, a tree's trunk), judged against
// Bullet's compound algorithm on the same poses with the same child algorithms: the same zones
// touch with the same deepest points, and a zone the child filter keeps off the other shape
// touches in neither.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/capsule_contact.h"
#include "platform/physics/compound_single_contact.h"
#include "platform/physics/terrain_contact.h"
#include "platform/physics/zone_dispatcher.h"

namespace dinosim::physics_test {
namespace {

// Zone index -> the deepest point's depth and normal (toward the compound).
struct Deepest {
    float depth = 1e9f;
    btVector3 normal{0, 0, 0};
};
using Touches = std::map<int, Deepest>;

// Four zones of a walker: a trunk box, a head ball, a tail capsule and a leg capsule hanging
// under the trunk. The tail's shape is marked (user index 1) for the test's child filter.
struct Zones {
    btBoxShape trunk{btVector3(0.4f, 0.35f, 0.9f)};
    btSphereShape head{0.3f};
    btCapsuleShapeZ tail{0.18f, 1.2f};
    btCapsuleShape leg{0.15f, 0.6f};
    btCompoundShape compound;

    Zones() {
        compound.addChildShape(btTransform::getIdentity(), &trunk);
        compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.4f, 1.3f)),
                               &head);
        compound.addChildShape(
            btTransform(btQuaternion(btVector3(1, 0, 0), -0.3f), btVector3(0, -0.1f, -1.6f)),
            &tail);
        compound.addChildShape(
            btTransform(btQuaternion::getIdentity(), btVector3(0.3f, -0.7f, 0.4f)), &leg);
        tail.setUserIndex(1);
    }
};

bool KeepsMarkedZonesOff(const btCollisionShape*, const btCollisionShape* zone) {
    return zone->getUserIndex() != 1;
}

// A slope with a ridge across it, 32 m square, one sample a metre.
struct Ground {
    static constexpr int kSamples = 33;
    std::vector<float> heights;
    std::unique_ptr<physics_detail::TerrainGridShape> shape;
    Ground() : heights(kSamples * kSamples) {
        float lo = 1e9f, hi = -1e9f;
        for (int k = 0; k < kSamples; ++k) {
            for (int i = 0; i < kSamples; ++i) {
                const float h = 0.3f * float(i) + (k == 16 ? 0.6f : 0.0f);
                heights[k * kSamples + i] = h;
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
        }
        shape = std::make_unique<physics_detail::TerrainGridShape>(kSamples, kSamples,
                                                                   heights.data(), lo, hi);
    }
};

Touches Detect(bool ours, btCollisionShape& other, const btTransform& otherPose,
               const btTransform& pose) {
    Zones zones;
    btDefaultCollisionConfiguration config;
    physics_detail::ZoneDispatcher dispatcher(&config);
    physics_detail::RegisterTerrainContacts(dispatcher);
    physics_detail::RegisterCapsuleContacts(dispatcher);
    if (ours) physics_detail::RegisterCompoundSingleContacts(dispatcher);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btCollisionObject compoundObject, otherObject;
    compoundObject.setCollisionShape(&zones.compound);
    compoundObject.setWorldTransform(pose);
    otherObject.setCollisionShape(&other);
    otherObject.setWorldTransform(otherPose);
    world.addCollisionObject(&compoundObject);
    world.addCollisionObject(&otherObject);
    world.performDiscreteCollisionDetection();
    Touches touches;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const bool compoundFirst = manifold->getBody0() == &compoundObject;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& pt = manifold->getContactPoint(p);
            Deepest& deepest = touches[compoundFirst ? pt.m_index0 : pt.m_index1];
            if (pt.getDistance() < deepest.depth) {
                deepest = {pt.getDistance(),
                           compoundFirst ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB};
            }
        }
    }
    world.removeCollisionObject(&compoundObject);
    world.removeCollisionObject(&otherObject);
    return touches;
}

void ExpectSame(const Touches& bullet, const Touches& ours) {
    ASSERT_EQ(bullet.size(), ours.size());
    for (const auto& [zone, deepest] : bullet) {
        SCOPED_TRACE("zone " + std::to_string(zone));
        const auto found = ours.find(zone);
        ASSERT_NE(found, ours.end());
        EXPECT_FLOAT_EQ(found->second.depth, deepest.depth);
        EXPECT_GT(found->second.normal.dot(deepest.normal), 0.9999f);
    }
}

TEST(CompoundSingleContact, SameZonesTouchTheTerrainAndATrunkAsWithBulletsCompoundAlgorithm) {
    Ground ground;
    // Bullet centres a height field on its bounds.
    const btTransform groundPose(btQuaternion::getIdentity(), btVector3(16, 0.3f * 16 + 0.3f, 16));
    btCapsuleShape trunk(0.4f, 6);
    const btTransform trunkPose(btQuaternion::getIdentity(), btVector3(20, 4, 20));
    struct Case {
        const char* name;
        btCollisionShape* other;
        const btTransform* otherPose;
        btTransform pose;
        bool touches;
    };
    const btQuaternion none = btQuaternion::getIdentity();
    const Case cases[] = {
        {"standing on the slope, leg in", &*ground.shape, &groundPose,
         btTransform(none, btVector3(10, 0.3f * 10 + 0.95f, 8)), true},
        {"lying on the ridge, turned", &*ground.shape, &groundPose,
         btTransform(btQuaternion(btVector3(0, 1, 0), 1.2f), btVector3(12, 0.3f * 12 + 0.7f, 16)),
         true},
        {"high above the ground", &*ground.shape, &groundPose,
         btTransform(none, btVector3(10, 20, 8)), false},
        {"trunk between head and leg", &trunk, &trunkPose,
         btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(19.6f, 3, 19.2f)), true},
        {"beside the trunk", &trunk, &trunkPose, btTransform(none, btVector3(23, 3, 20)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Touches bullet = Detect(false, *c.other, *c.otherPose, c.pose);
        const Touches ours = Detect(true, *c.other, *c.otherPose, c.pose);
        EXPECT_EQ(!bullet.empty(), c.touches);
        ExpectSame(bullet, ours);
    }

    // The child filter keeps the tail off the ground in both (a tail that reaches into it).
    const btTransform tailDown(btQuaternion(btVector3(1, 0, 0), -0.6f),
                               btVector3(10, 0.3f * 10 + 1.2f, 8));
    ASSERT_TRUE(Detect(false, *ground.shape, groundPose, tailDown).count(2));
    const btShapePairCallback former = gCompoundChildShapePairCallback;
    gCompoundChildShapePairCallback = KeepsMarkedZonesOff;
    const Touches bullet = Detect(false, *ground.shape, groundPose, tailDown);
    const Touches ours = Detect(true, *ground.shape, groundPose, tailDown);
    gCompoundChildShapePairCallback = former;
    EXPECT_FALSE(bullet.count(2));
    ExpectSame(bullet, ours);
}

}  // namespace
}  // namespace dinosim::physics_test
