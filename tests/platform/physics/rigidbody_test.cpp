// Rigidbody motion: force modes, drag, gravity, freezes, kinematic moves, teleports, sleep,
// the depenetration limit and mass properties from child colliders.
#include <cmath>

#include "physics_fixture.h"
#include "platform/math/rotation.h"
#include "platform/physics/height_field_collider.h"

namespace dinosim::physics_test {
namespace {

using RigidbodyTest = PhysicsFixture;

constexpr float kDt = 0.02f;

struct ForceCase {
    const char* name;
    bool torque;
    bool atPosition;
    ForceMode mode;
    Vec3 input;
    Vec3 expectLinear;
    Vec3 expectAngular;
};

// Mass 2, a sphere of radius 0.5: inertia 2/5 · 2 · 0.25 = 0.2 about every axis.
TEST_F(RigidbodyTest, OneStepInEachForceModeChangesVelocityAsTheTableSays) {
    const ForceCase cases[] = {
        {"force", false, false, ForceMode::Force, {10, 0, 0}, {10 / 2.f * kDt, 0, 0}, {0, 0, 0}},
        {"impulse", false, false, ForceMode::Impulse, {10, 0, 0}, {5, 0, 0}, {0, 0, 0}},
        {"acceleration", false, false, ForceMode::Acceleration, {10, 0, 0}, {10 * kDt, 0, 0}, {}},
        {"velocity change", false, false, ForceMode::VelocityChange, {0, 3, 0}, {0, 3, 0}, {}},
        {"torque force", true, false, ForceMode::Force, {0, 1, 0}, {}, {0, 1 / 0.2f * kDt, 0}},
        {"torque impulse", true, false, ForceMode::Impulse, {0, 1, 0}, {}, {0, 5, 0}},
        {"torque acceleration",
         true,
         false,
         ForceMode::Acceleration,
         {0, 0, 2},
         {},
         {0, 0, 2 * kDt}},
        {"torque velocity change",
         true,
         false,
         ForceMode::VelocityChange,
         {1, 0, 0},
         {},
         {1, 0, 0}},
        // 0.1 N·s along +Z one metre to the right of the centre: torque (0, −0.1, 0).
        {"impulse at position",
         false,
         true,
         ForceMode::Impulse,
         {0, 0, 0.1f},
         {0, 0, 0.05f},
         {0, -0.5f, 0}},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody& body = SphereBody(c.name, {0, 10, 0}, 0.5f, 2);
        body.SetVelocity({1, 0, 0});
        if (c.atPosition)
            body.AddForceAtPosition(c.input, body.worldCenterOfMass() + Vec3(1, 0, 0), c.mode);
        else if (c.torque)
            body.AddTorque(c.input, c.mode);
        else
            body.AddForce(c.input, c.mode);
        Step();
        const Vec3 v = body.velocity() - Vec3(1, 0, 0);
        const Vec3 w = body.angularVelocity();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(v[i], c.expectLinear[i], 1e-5f) << "axis " << i;
            EXPECT_NEAR(w[i], c.expectAngular[i], 1e-5f) << "axis " << i;
        }
        body.GetNode().Destroy();
        Step();
    }
}

TEST_F(RigidbodyTest, DragScalesVelocityEveryStep) {
    Rigidbody& body = SphereBody("ball", {0, 10, 0});
    body.SetDrag(0.5f);
    body.SetAngularDrag(1.0f);
    body.SetVelocity({10, 0, -4});
    body.SetAngularVelocity({0, 2, 0});
    Step(50);
    const float linear = std::pow(1.0f / (1.0f + 0.5f * kDt), 50.0f);
    const float angular = std::pow(1.0f / (1.0f + 1.0f * kDt), 50.0f);
    EXPECT_NEAR(body.velocity().x, 10 * linear, 1e-4f);
    EXPECT_NEAR(body.velocity().z, -4 * linear, 1e-4f);
    EXPECT_NEAR(body.angularVelocity().y, 2 * angular, 1e-4f);
}

TEST_F(RigidbodyTest, GravityAcceleratesAndCanBeSwitchedOff) {
    Rigidbody& falling = SphereBody("falling", {0, 100, 0}, 0.5f, 1, /*gravity=*/true);
    Rigidbody& floating = SphereBody("floating", {5, 100, 0}, 0.5f, 1, /*gravity=*/false);
    Step(50);
    EXPECT_NEAR(falling.velocity().y, -9.81f, 1e-3f);
    EXPECT_LT(falling.position().y, 100 - 4.8f);
    EXPECT_FLOAT_EQ(floating.position().y, 100);
    EXPECT_EQ(floating.velocity(), Vec3(0));
}

TEST_F(RigidbodyTest, FrozenAxesHoldUnderForceTorqueAndAPush) {
    StaticBox("ground", {0, -0.5f, 0}, {40, 1, 40});
    Rigidbody& body = SphereBody("frozen", {0, 3, 0}, 0.5f, 1, /*gravity=*/true);
    body.SetConstraints(RigidbodyConstraints::FreezePositionY |
                        RigidbodyConstraints::FreezeRotation);
    // A second ball rolls into it along X.
    Rigidbody& ram = SphereBody("ram", {-3, 3, 0}, 0.5f, 5);
    ram.SetVelocity({6, 0, 0});
    for (int i = 0; i < 40; ++i) {
        body.AddForce({0, 50, 5});
        body.AddTorque({3, -2, 4});
        Step();
    }
    EXPECT_FLOAT_EQ(body.position().y, 3);
    EXPECT_EQ(body.rotation(), IdentityQuat());
    EXPECT_EQ(body.angularVelocity(), Vec3(0));
    EXPECT_GT(body.position().x, 0.5f);  // the push moved it along the free axis
    EXPECT_GT(body.position().z, 0.1f);

    // One rotation axis frozen: yaw holds while pitch turns.
    Rigidbody& spinner = SphereBody("spinner", {10, 3, 0});
    spinner.SetConstraints(RigidbodyConstraints::FreezeRotationY);
    spinner.AddTorque({0.5f, 0.5f, 0}, ForceMode::VelocityChange);
    Step(10);
    EXPECT_FLOAT_EQ(spinner.angularVelocity().y, 0);
    EXPECT_NEAR(spinner.angularVelocity().x, 0.5f, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsMovesAndPushesDynamicOnes) {
    // A body asleep when the kinematic one comes is woken by the touch.
    for (const bool asleep : {false, true}) {
        SCOPED_TRACE(asleep ? "asleep" : "awake");
        Node& pusher =
            StaticBox(asleep ? "pusher2" : "pusher", {0, 1, asleep ? 10.0f : 0.0f}, {1, 1, 1});
        Rigidbody& kinematic = pusher.AddComponent<Rigidbody>();
        kinematic.SetKinematic(true);
        Rigidbody& ball = SphereBody("ball", {1.2f, 1, asleep ? 10.0f : 0.0f});
        Step();
        if (asleep) ball.Sleep();
        for (int i = 1; i <= 25; ++i) {
            kinematic.MovePosition({0.04f * i, 1, asleep ? 10.0f : 0.0f});
            Step();
        }
        EXPECT_NEAR(pusher.position().x, 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(pusher.position().y, 1);  // no gravity on a kinematic body
        EXPECT_GT(ball.position().x, 1.2f + 0.2f);
        EXPECT_GT(ball.velocity().x, 0);
    }
}

TEST_F(RigidbodyTest, MovingTheNodeTeleportsTheBody) {
    Rigidbody& body = SphereBody("ball", {0, 10, 0});
    body.SetVelocity({1, 0, 0});
    Step();
    body.GetNode().SetPosition({50, 20, 0});
    Step();
    EXPECT_NEAR(body.position().x, 50 + 0.02f, 1e-4f);
    EXPECT_NEAR(body.position().y, 20, 1e-4f);
    EXPECT_NEAR(body.velocity().x, 1, 1e-5f);  // a teleport keeps the velocity
    // Queries see the move once synced.
    body.GetNode().SetPosition({-50, 20, 0});
    world.SyncTransforms();
    RaycastHit hit;
    EXPECT_TRUE(world.Raycast({-50, 30, 0}, {0, -1, 0}, hit, 20));
}

TEST_F(RigidbodyTest, SleepWakeAndRest) {
    StaticBox("ground", {0, -0.5f, 0}, {40, 1, 40});
    Rigidbody& body = SphereBody("ball", {0, 0.6f, 0}, 0.5f, 1, /*gravity=*/true);
    Step(200);  // settles, then falls asleep after Bullet's two seconds of rest
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_NEAR(body.position().y, 0.5f, 0.01f);
    body.WakeUp();
    EXPECT_FALSE(body.IsSleeping());
    body.Sleep();
    EXPECT_TRUE(body.IsSleeping());
    body.AddForce({0, 0, 30}, ForceMode::VelocityChange);
    Step();
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_GT(body.position().z, 0.3f);
}

// Sleeping bodies whose bounds overlap but which touch nowhere lose their broadphase pair (it
// costs every step and does nothing); a neighbour that wakes and moves meets them again. Bodies
// resting against each other keep their pair, their contacts and their events.
TEST_F(RigidbodyTest, SleepingNeighboursDropIdlePairsYetMeetAgainAndKeepTheirContacts) {
    Rigidbody& a = SphereBody("a", {0, 0, 0});
    Rigidbody& b = SphereBody("b", {1.02f, 0, 0});  // bounds overlap, the spheres do not touch
    Rigidbody& c = SphereBody("c", {0, 0, 5});
    Rigidbody& d = SphereBody("d", {0.99f, 0, 5});  // resting against c
    auto& heardB = b.GetNode().AddComponent<Recorder>();
    auto& heardD = d.GetNode().AddComponent<Recorder>();
    Step();
    ASSERT_EQ(heardD.Count("CollisionEnter d>c"), 1);
    for (Rigidbody* body : {&a, &b, &c, &d}) body->Sleep();
    Step(20);
    EXPECT_GT(world.stats().idlePairsDropped, 0u);
    EXPECT_EQ(heardD.Count("CollisionExit d>c"), 0);
    EXPECT_GE(heardD.Count("CollisionStay d>c"), 20);
    EXPECT_TRUE(heardB.log.empty());

    a.AddForce({3, 0, 0}, ForceMode::VelocityChange);
    Step(5);
    EXPECT_EQ(heardB.Count("CollisionEnter b>a"), 1);
    EXPECT_GT(b.position().x, 1.03f);  // pushed on
}

// A held body is put to sleep at the head of every step, as Sleep() would be: a velocity given
// between steps is dropped, a force added for a step still acts in it, and once released the
// body moves freely again. The hold survives the body leaving the world and rejoining it.
TEST_F(RigidbodyTest, HeldAsleepSleepsAtEveryStepsHeadUntilReleased) {
    Rigidbody& held = SphereBody("held", {0, 0, 0});
    held.SetHeldAsleep(true);
    held.SetVelocity({5, 0, 0});
    Step(3);
    EXPECT_TRUE(held.IsSleeping());
    EXPECT_EQ(held.position(), Vec3(0));

    held.AddForce({0, 0, 5}, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(held.position().z, 0.1f, 1e-4f);
    Step(5);
    EXPECT_NEAR(held.position().z, 0.1f, 1e-4f);

    held.GetNode().SetActive(false);
    held.GetNode().SetActive(true);
    held.SetVelocity({0, 0, 5});
    Step();
    EXPECT_NEAR(held.position().z, 0.1f, 1e-4f);
    held.SetHeldAsleep(false);
    held.SetVelocity({0, 0, 5});
    Step(5);
    EXPECT_NEAR(held.position().z, 0.6f, 1e-3f);
}

// A held body left alone comes to rest and the step passes over it, yet whatever reached it
// before still does: a force for a step, a move by hand (which queries see at once), and an
// awake body running into it, which pushes it on for the steps they touch.
TEST_F(RigidbodyTest, AHeldBodyAtRestIsPassedOverYetStillAnswers) {
    Rigidbody& held = SphereBody("held", {0, 0, 0});
    held.SetHeldAsleep(true);
    Step(2);
    EXPECT_EQ(world.stats().restingBodies, 1u);

    held.AddForce({0, 0, 5}, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(held.position().z, 0.1f, 1e-4f);
    Step(2);
    EXPECT_EQ(world.stats().restingBodies, 1u);
    EXPECT_NEAR(held.position().z, 0.1f, 1e-4f);

    held.GetNode().SetPosition({3, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({3, 5, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.node(), &held.GetNode());
    Step(2);
    EXPECT_EQ(world.stats().restingBodies, 1u);

    Rigidbody& runner = SphereBody("runner", {1, 0, 0});
    runner.SetVelocity({5, 0, 0});
    Step(25);
    EXPECT_GT(held.position().x, 3.05f);
    const Vec3 at = held.position();
    ASSERT_TRUE(world.Raycast(at + Vec3(0, 5, 0), {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.node(), &held.GetNode());
    EXPECT_NEAR(hit.point.y, at.y + 0.5f, 1e-3f);  // Bullet's body is where the node is
}

TEST_F(RigidbodyTest, MaxDepenetrationVelocityBoundsThePushOutOfAnOverlap) {
    // Unit boxes overlapping the floor by half their height.
    StaticBox("floor", {0, -0.5f, 0}, {40, 1, 40});
    Node& limited = StaticBox("limited", {0, 0, 0}, {1, 1, 1});
    Rigidbody& slow = limited.AddComponent<Rigidbody>();
    slow.SetUseGravity(false);
    slow.SetMaxDepenetrationVelocity(1.0f);
    Node& free = StaticBox("free", {5, 0, 0}, {1, 1, 1});
    free.AddComponent<Rigidbody>().SetUseGravity(false);
    Step();
    EXPECT_GT(limited.position().y, 0.0f);
    EXPECT_LE(limited.position().y, 1.0f * kDt + 1e-4f);
    EXPECT_GT(free.position().y, 0.05f);  // unbounded, it moves much farther
}

TEST_F(RigidbodyTest, CompoundOfChildZonesHasItsCentreOfMassAndInertia) {
    Node& root = scene().CreateNode("creature");
    root.SetPosition({0, 50, 0});
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.SetMass(3);
    body.SetUseGravity(false);
    Node& big = root.CreateChild("body");
    big.SetLocalPosition({1, 0, 0});
    big.AddComponent<SphereCollider>().SetRadius(1.0f);
    Node& small = root.CreateChild("head");
    small.SetLocalPosition({-1, 0, 0});
    small.AddComponent<SphereCollider>().SetRadius(0.5f);
    // Volumes 8 : 1, so the centre sits at (8 − 1) / 9 along X.
    EXPECT_NEAR(body.centerOfMass().x, 7.0f / 9.0f, 1e-5f);
    EXPECT_NEAR(body.worldCenterOfMass().y, 50, 1e-5f);
    EXPECT_EQ(big.GetComponent<SphereCollider>()->attachedRigidbody(), &body);
    // About X only the spheres' own inertia counts; about Y the offsets add m·d².
    const float mBig = 3 * 8.0f / 9, mSmall = 3 * 1.0f / 9;
    const float own = 0.4f * mBig * 1 + 0.4f * mSmall * 0.25f;
    const float dBig = 1 - 7.0f / 9, dSmall = 1 + 7.0f / 9;
    EXPECT_NEAR(body.inertiaTensor().x, own, 1e-4f);
    EXPECT_NEAR(body.inertiaTensor().y, own + mBig * dBig * dBig + mSmall * dSmall * dSmall, 1e-4f);

    // A push through the centre of mass moves the pose without turning it.
    body.AddForce({0, 0, 3}, ForceMode::Impulse);
    Step(10);
    EXPECT_NEAR(root.position().z, 0.2f, 1e-4f);
    EXPECT_NEAR(Angle(root.rotation(), IdentityQuat()), 0, 1e-3f);

    // Setting the centre of mass overrides the computed one.
    body.SetCenterOfMass({0, -1, 0});
    EXPECT_EQ(body.centerOfMass(), Vec3(0, -1, 0));
    body.ResetCenterOfMass();
    EXPECT_NEAR(body.centerOfMass().x, 7.0f / 9.0f, 1e-5f);
}

TEST_F(RigidbodyTest, DisablingTheBodyLeavesItsCollidersStatic) {
    Node& root = scene().CreateNode("crate");
    root.SetPosition({0, 5, 0});
    auto& box = root.AddComponent<BoxCollider>();
    Rigidbody& body = root.AddComponent<Rigidbody>();
    EXPECT_EQ(box.attachedRigidbody(), &body);
    EXPECT_EQ(world.bodyCount(), 1u);
    body.SetEnabled(false);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    EXPECT_EQ(world.bodyCount(), 0u);
    Step(10);
    EXPECT_FLOAT_EQ(root.position().y, 5);  // static now: no fall
    body.SetEnabled(true);
    Step(10);
    EXPECT_LT(root.position().y, 5);
}

// A long creature-like body with one rotation axis frozen, turned away from the world axes and
// driven across bumpy terrain while its zone collider swings with an animated bone. Its
// contacts far from the centre of mass once met a near-zero effective mass in the solver and
// threw the body off at ~1e6 m/s in a single step.
TEST_F(RigidbodyTest, PartlyFrozenLongBodyOnTerrainStaysCalm) {
    constexpr int kSamples = 65;
    auto heights = std::make_shared<std::vector<float>>(kSamples * kSamples);
    for (int z = 0; z < kSamples; ++z) {
        for (int x = 0; x < kSamples; ++x)
            (*heights)[z * kSamples + x] =
                0.6f * std::sin(0.7f * x) * std::cos(0.5f * z) + 0.05f * x;
    }
    Node& ground = scene().CreateNode("ground");
    ground.SetPosition({-32, 0, -32});
    ground.AddComponent<HeightFieldCollider>().SetHeights(heights, kSamples, kSamples, {64, 64});

    Node& root = scene().CreateNode("creature");
    root.SetPosition({0, 1.2f, 0});
    root.SetRotation(Euler(0, 113, 0));
    Node& bone = scene().CreateNode("spine");
    bone.SetParent(&root, false);
    bone.SetLocalPosition({0, 1.6f, 5.7f});
    bone.AddComponent<BoxCollider>().SetSize({1.6f, 1.4f, 13});
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.SetMass(644);
    body.SetUseGravity(true);
    body.SetMaxDepenetrationVelocity(5);
    body.SetConstraints(RigidbodyConstraints::FreezeRotationZ);

    float fastest = 0, fastestSpin = 0;
    for (int i = 0; i < 200; ++i) {
        bone.SetLocalRotation(Euler(4 * std::sin(0.3f * i), 6 * std::sin(0.2f * i), 0));
        const Vec3 v = body.velocity();
        body.SetVelocity(Vec3(9 * root.forward().x, v.y, 9 * root.forward().z));
        Step();
        fastest = std::max(fastest, glm::length(body.velocity()));
        fastestSpin = std::max(fastestSpin, glm::length(body.angularVelocity()));
        ASSERT_TRUE(std::isfinite(root.position().x + root.position().y + root.position().z));
    }
    EXPECT_LT(fastest, 20.0f);
    EXPECT_LT(fastestSpin, 6.0f);  // the explosion pins it at the limit of 7
    EXPECT_LT(glm::length(root.position()), 60.0f);
    EXPECT_NEAR(body.angularVelocity().z, 0, 1e-6f);  // the frozen axis still holds
}

}  // namespace
}  // namespace dinosim::physics_test
