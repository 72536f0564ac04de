// The free and follow cameras driven directly with CameraInput over a small ramp terrain:
// flight speeds, the floor above the ground, look limits, and the follow goal and its smoothing.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/math/rotation.h"
#include "platform/terrain/terrain.h"
#include "scenes/cameras/follow_camera.h"
#include "scenes/cameras/free_camera.h"

namespace dinosim {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void ExpectNearVec(const Vec3& got, const Vec3& want, float tolerance, const char* what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// Ground rising along +X: height x / 2 over 0..64 m (32 m at the far side).
class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto data = std::make_shared<TerrainData>(33, Vec3(64, 100, 64));
        for (int z = 0; z < 33; ++z)
            for (int x = 0; x < 33; ++x) data->SetHeight(x, z, float(x) * 2 * 0.5f);
        Node& ground = engine_.activeScene().CreateNode("Terrain");
        terrain_ = &ground.AddComponent<Terrain>();
        terrain_->SetTerrainData(data);
        camera_ = &engine_.activeScene().CreateNode("Camera");
    }
    float Ground(const Vec3& p) const { return terrain_->SampleHeight(p); }

    Engine engine_;
    Terrain* terrain_ = nullptr;
    Node* camera_ = nullptr;
};

TEST_F(CameraTest, FreeFlightEasesToItsTopSpeedAlongTheCameraAxes) {
    struct Case {
        const char* what;
        CameraInput input;
        Vec3 velocity;  // after five seconds
    };
    CameraInput forward, fast, strafe, up, still;
    forward.vertical = 1;
    fast.vertical = 1, fast.fast = true;
    strafe.horizontal = -1;
    up.lift = 1;
    for (const Case& c : {Case{"forward", forward, {0, 0, 10}}, Case{"fast", fast, {0, 0, 40}},
                          Case{"strafe left", strafe, {-10, 0, 0}}, Case{"up", up, {0, 10, 0}},
                          Case{"no input", still, {0, 0, 0}}}) {
        camera_->SetPosition({10, 60, 10});
        camera_->SetRotation(IdentityQuat());
        auto& fly = camera_->AddComponent<FreeCamera>();
        for (int i = 0; i < 300; ++i) fly.Step(c.input, kFrame);
        ExpectNearVec(fly.velocity, c.velocity, 0.01f * glm::length(c.velocity) + 0.01f, c.what);
        Destroy(fly);
        engine_.RunFrame(kFrame);  // the destroy lands
    }
}

TEST_F(CameraTest, FreeFlightNeverGoesBelowTheGroundPlusItsFloor) {
    auto& fly = camera_->AddComponent<FreeCamera>();
    camera_->SetPosition({20, 0, 20});  // inside the ramp
    fly.Step({}, kFrame);
    EXPECT_NEAR(camera_->position().y, Ground(camera_->position()) + fly.floorHeight, 1e-4f);

    // Diving and flying uphill: it slides along the ground, never through it.
    camera_->SetRotation(Euler(30, 90, 0));  // down and toward rising ground
    fly.SyncFromNode();
    CameraInput dive;
    dive.vertical = 1, dive.lift = -1, dive.fast = true;
    for (int i = 0; i < 120; ++i) {
        fly.Step(dive, kFrame);
        ASSERT_GE(camera_->position().y, Ground(camera_->position()) + fly.floorHeight - 1e-4f);
    }
    EXPECT_GT(camera_->position().x, 40.0f) << "kept going along the slope";
}

TEST_F(CameraTest, FreeLookTurnsByTheSensitivityAndStopsShortOfStraightDown) {
    camera_->SetPosition({10, 60, 10});
    auto& fly = camera_->AddComponent<FreeCamera>();
    CameraInput look;
    look.lookX = 10;  // right
    fly.Step(look, kFrame);
    EXPECT_FLOAT_EQ(fly.yaw, 10 * fly.sensitivity);
    look = {};
    look.lookY = -1000;  // mouse far down: look down
    fly.Step(look, kFrame);
    EXPECT_FLOAT_EQ(fly.pitch, fly.maxPitch);
    fly.invertY = true;
    fly.Step(look, kFrame);
    EXPECT_FLOAT_EQ(fly.pitch, -fly.maxPitch);
    // The view eases toward the look angles.
    for (int i = 0; i < 120; ++i) fly.Step({}, kFrame);
    EXPECT_LT(Angle(camera_->rotation(), Euler(-fly.maxPitch, fly.yaw, 0)), 0.1f);
}

TEST_F(CameraTest, FollowGoalIsBehindAndAboveTheTargetAndNeverUnderTheGround) {
    // Looking along +Z from behind a target on the ramp: the goal is straight behind.
    const Vec3 target(20, Ground({20, 0, 30}), 30);
    const Vec3 goal = FollowCamera::Goal(target, kForward, 2, 1.5f, 10, terrain_, 0.1f);
    ExpectNearVec(goal, target + Vec3(0, 3, -10), 1e-4f, "behind, withers × 1.5 up");

    // Looking down the slope (−X) from a distance, the goal would be inside the ramp: lifted.
    const Vec3 lifted = FollowCamera::Goal(target, Vec3(-1, 0, 0), 2, 1.5f, 25, terrain_, 0.1f);
    EXPECT_FLOAT_EQ(lifted.x, target.x + 25);
    EXPECT_NEAR(lifted.y, Ground(lifted) + 0.1f, 1e-4f);
    // Without a terrain nothing lifts it.
    EXPECT_LT(FollowCamera::Goal(target, Vec3(-1, 0, 0), 2, 1.5f, 25, nullptr, 0.1f).y, lifted.y);
}

TEST_F(CameraTest, FollowCatchesUpSmoothlyAndKeepsItsPitchWithinLimits) {
    Node& target = engine_.activeScene().CreateNode("Target");
    target.SetPosition({30, Ground({30, 0, 30}), 30});
    camera_->SetPosition({5, 70, 5});
    auto& follow = camera_->AddComponent<FollowCamera>();
    follow.target = target.Self();
    follow.smoothTime = 0.2f;

    float lastDistance = glm::distance(camera_->position(), follow.CurrentGoal());
    for (int i = 0; i < 180; ++i) {
        follow.Step({}, kFrame);
        const float d = glm::distance(camera_->position(), follow.CurrentGoal());
        ASSERT_LE(d, lastDistance + 0.05f) << "closes in without overshooting";
        ASSERT_GE(camera_->position().y, Ground(camera_->position()) + follow.groundOffset - 1e-4f);
        lastDistance = d;
    }
    EXPECT_LT(lastDistance, 0.05f);

    CameraInput look;
    look.lookY = 1000;  // mouse up: the camera climbs to look down on the target
    follow.Step(look, kFrame);
    EXPECT_FLOAT_EQ(follow.pitch, follow.maxPitch);
    look.lookY = -1000;
    follow.Step(look, kFrame);
    EXPECT_FLOAT_EQ(follow.pitch, follow.minPitch);

    // With its target gone it holds where it is.
    target.Destroy();
    engine_.RunFrame(kFrame);
    const Vec3 held = camera_->position();
    follow.Step(look, kFrame);
    EXPECT_EQ(camera_->position(), held);
}

}  // namespace
}  // namespace dinosim
