// The capsule a placed zone is held in: how far apart two zones are at least must never exceed
// how far apart they are (Bullet's GJK on the same shapes and poses), or the compound contacts
// would pass over zones that touch; for capsules and balls it is their distance itself.
#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletDynamicsCommon.h>

#include <random>
#include <string>

#include "platform/physics/placed_zones.h"

namespace dinosim::physics_test {
namespace {

float GjkDistance(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                  const btTransform& tb) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&a, &b, &simplex, &epa);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    btPointCollector out;
    gjk.getClosestPoints(input, out, nullptr);
    return out.m_hasResult ? out.m_distance : 0.0f;
}

physics_detail::PlacedZone Held(const btCollisionShape& shape, const btTransform& world) {
    physics_detail::PlacedZone zone;
    zone.world = world;
    zone.shape = &shape;
    physics_detail::HoldInCapsule(zone);
    return zone;
}

TEST(PlacedZones, LeastGapIsNeverMoreThanTheZonesDistance) {
    btBoxShape box(btVector3(0.5f, 0.3f, 0.9f));
    btBoxShape flat(btVector3(1.2f, 0.1f, 0.2f));
    btCapsuleShape upright(0.3f, 1.0f);
    btCapsuleShapeZ along(0.15f, 1.6f);
    btCapsuleShapeX across(0.4f, 0.3f);
    btSphereShape ball(0.35f);
    const btConvexShape* shapes[] = {&box, &flat, &upright, &along, &across, &ball};
    const char* names[] = {"box", "flat box", "capsule Y", "capsule Z", "capsule X", "ball"};
    const auto round = [&](int i) { return i >= 2; };  // capsules and balls: the bound is exact

    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> offset(-2.5f, 2.5f), angle(-3.14159f, 3.14159f);
    const auto pose = [&] {
        const btVector3 axis(offset(random), offset(random), offset(random));
        const btQuaternion turn = axis.length2() > 1e-6f
                                      ? btQuaternion(axis.normalized(), angle(random))
                                      : btQuaternion::getIdentity();
        return btTransform(turn, btVector3(offset(random), offset(random), offset(random)));
    };
    int apart = 0;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            SCOPED_TRACE(std::string(names[i]) + " / " + names[j]);
            for (int k = 0; k < 40; ++k) {
                const btTransform ta = pose(), tb = pose();
                const float distance = GjkDistance(*shapes[i], ta, *shapes[j], tb);
                const float least =
                    physics_detail::LeastGap(Held(*shapes[i], ta), Held(*shapes[j], tb));
                EXPECT_LE(least, distance + 1e-4f) << "pose " << k;
                if (distance <= 0.01f) continue;
                ++apart;
                if (round(i) && round(j)) {
                    EXPECT_NEAR(least, distance, 1e-3f) << "pose " << k;
                }
            }
        }
    }
    EXPECT_GT(apart, 400);  // most of the poses keep the zones apart: the bound is what is tested

    // A shape the capsule is not worked out for is never said to be apart.
    btCylinderShape cylinder(btVector3(0.3f, 0.5f, 0.3f));
    const btTransform far(btQuaternion::getIdentity(), btVector3(50, 0, 0));
    EXPECT_LT(physics_detail::LeastGap(Held(cylinder, btTransform::getIdentity()), Held(ball, far)),
              0.0f);
}

}  // namespace
}  // namespace dinosim::physics_test
