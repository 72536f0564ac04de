// The Viewer scene headless: it builds, runs, keeps every node finite and the camera above the
// ground, and its cameras fly, follow and switch as the player drives them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/input/input_module.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/terrain/terrain.h"
#include "scenes/cameras/camera_switch.h"
#include "scenes/cameras/follow_camera.h"
#include "scenes/cameras/free_camera.h"
#include "scenes/viewer_scene.h"

namespace dinosim {
namespace {

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every node of the subtree has a finite pose.
void ExpectFiniteTree(const Node& node) {
    EXPECT_TRUE(Finite(node.position())) << node.name();
    const Quat q = node.rotation();
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) &&
                std::isfinite(q.z))
        << node.name();
    for (std::size_t i = 0; i < node.childCount(); ++i) ExpectFiniteTree(*node.GetChild(i));
}

class ViewerSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InputSystem::Instance().Reset();
        engine_ = std::make_unique<Engine>();
        engine_->AddModule(std::make_unique<InputModule>());
        render_ = &engine_->AddModule(std::make_unique<RenderSystem>());
        BuildViewerScene(engine_->activeScene());
        camera_ = engine_->activeScene().Find(kViewerCameraName);
        ASSERT_NE(camera_, nullptr);
        terrain_ = Terrain::Active();
        ASSERT_NE(terrain_, nullptr);
    }
    void TearDown() override {
        engine_.reset();
        InputSystem::Instance().Reset();
    }

    void RunSeconds(double seconds) {
        const int frames = int(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) engine_->RunFrame(1.0 / 60.0);
    }
    float HeightAboveGround() const {
        return camera_->position().y - terrain_->SampleHeight(camera_->position());
    }

    std::unique_ptr<Engine> engine_;
    RenderSystem* render_ = nullptr;
    Node* camera_ = nullptr;
    Terrain* terrain_ = nullptr;
};

TEST_F(ViewerSceneTest, RunsTwoSecondsFiniteWithTheCameraAboveTheGroundAndTheWalkersMoving) {
    EXPECT_EQ(Camera::Main(), camera_->GetComponent<Camera>());
    Node* walker = engine_->activeScene().Find(kViewerWalkerName);
    ASSERT_NE(walker, nullptr);
    RunSeconds(0.1);
    const Vec3 walkerStart = walker->position();
    const Vec3 cameraStart = camera_->position();

    RunSeconds(2);
    Scene& scene = engine_->activeScene();
    for (std::size_t i = 0; i < scene.rootCount(); ++i) ExpectFiniteTree(*scene.GetRoot(i));
    EXPECT_GE(HeightAboveGround(), 1.0f - 1e-3f);
    // Without input the free camera holds still.
    EXPECT_LT(glm::distance(camera_->position(), cameraStart), 1e-3f);
    // The walker paces its circle on the ground.
    EXPECT_GT(glm::distance(walker->position(), walkerStart), 2.0f);
    EXPECT_NEAR(walker->position().y, terrain_->SampleHeight(walker->position()), 0.05f);

    // The view takes in part of the world, not all of it: chunks are culled.
    const RenderStats& stats = render_->stats();
    EXPECT_GT(stats.renderersVisible, 10u);
    EXPECT_LT(stats.renderersVisible, stats.renderersTested);
    Node* surface = scene.Find("Water/Surface");
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->GetComponent<MeshRenderer>()->isVisible());
}

TEST_F(ViewerSceneTest, CTogglesBetweenFreeFlightAndFollowingTheWalker) {
    auto* toggle = camera_->GetComponent<CameraSwitch>();
    auto* free = camera_->GetComponent<FreeCamera>();
    auto* follow = camera_->GetComponent<FollowCamera>();
    ASSERT_TRUE(toggle && free && follow);
    RunSeconds(0.1);
    EXPECT_EQ(toggle->mode(), CameraMode::Free);
    EXPECT_TRUE(free->enabled());
    EXPECT_FALSE(follow->enabled());

    InputSystem::Instance().InjectKey(KeyCode::C, true);
    RunSeconds(0.05);
    InputSystem::Instance().InjectKey(KeyCode::C, false);
    EXPECT_EQ(toggle->mode(), CameraMode::Follow);
    EXPECT_FALSE(free->enabled());
    EXPECT_TRUE(follow->enabled());

    // It catches up with the walker and keeps behind and above it while it walks.
    RunSeconds(3);
    EXPECT_LT(glm::distance(camera_->position(), follow->CurrentGoal()), 1.5f);
    const Vec3 toWalker = follow->target->position() - camera_->position();
    EXPECT_NEAR(glm::length(toWalker), 9.0f, 3.0f);
    EXPECT_GE(HeightAboveGround(), follow->groundOffset - 1e-3f);

    InputSystem::Instance().InjectKey(KeyCode::C, true);
    RunSeconds(0.05);
    InputSystem::Instance().InjectKey(KeyCode::C, false);
    EXPECT_EQ(toggle->mode(), CameraMode::Free);
    EXPECT_TRUE(free->enabled());
    // Free flight starts from the view it was handed, without a jump.
    const Vec3 handedOver = camera_->position();
    RunSeconds(0.5);
    EXPECT_LT(glm::distance(camera_->position(), handedOver), 1e-3f);

    // Following is refused once there is nothing to follow.
    follow->target->Destroy();
    RunSeconds(0.05);
    toggle->SetMode(CameraMode::Follow);
    EXPECT_EQ(toggle->mode(), CameraMode::Free);
}

}  // namespace
}  // namespace dinosim
