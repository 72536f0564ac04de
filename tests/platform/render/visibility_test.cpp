// Visibility computed headless: renderers against the main camera's view volume.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/math/rotation.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitive_meshes.h"
#include "platform/render/render_system.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace dinosim {
namespace {

// Runs the culling with no window or GL context, using a headless RenderSystem with a 1280×720
// view. A test places boxes, calls Frame to bring the visibility flags up to date and then reads
// isVisible.
class VisibilityTest : public ::testing::Test {
  protected:
    VisibilityTest() : render_(engine_.AddModule(std::make_unique<RenderSystem>(1280, 720))) {
        Node& node = scene().CreateNode("Main Camera");
        node.SetTag("MainCamera");
        camera_ = &node.AddComponent<Camera>();
        camera_->farClipPlane = 100;
    }

    Scene& scene() { return engine_.activeScene(); }
    Node& cameraNode() { return camera_->GetNode(); }

    MeshRenderer& AddBox(const char* name, Vec3 position) {
        Node& node = scene().CreateNode(name);
        node.SetPosition(position);
        return node.AddComponent<MeshRenderer>(MakeBoxMesh(), Material::Create(ShaderKind::Lit));
    }

    void Frame() { engine_.RunFrame(1.0 / 60.0); }

    // Must be declared before render_, whose initialiser adds the module to this engine.
    Engine engine_;
    RenderSystem& render_;
    Camera* camera_ = nullptr;
};

TEST_F(VisibilityTest, BoxesAroundTheCamera) {
    // The camera sits at the origin looking along +Z with a 60° vertical field of view.
    const struct {
        const char* name;
        Vec3 position;
        bool visible;
    } cases[] = {
        {"ahead", {0, 0, 10}, true},
        {"ahead, at the edge of the view", {17, 0, 20}, true},  // 16:9 half-width at 20 m ≈ 20.5
        {"behind", {0, 0, -10}, false},
        {"far to the right", {40, 0, 10}, false},
        {"far above", {0, 30, 10}, false},
        {"past the far plane", {0, 0, 120}, false},
        {"straddling the camera", {0, 0, 0}, true},
    };
    std::vector<MeshRenderer*> boxes;
    // At 10 m the view reaches about 5.8 up and 10.3 sideways, so the boxes 30 above and 40 to the
    // right are well outside. The far plane is set to 100, which puts the one at 120 beyond it.
    for (const auto& c : cases) boxes.push_back(&AddBox(c.name, c.position));
    Frame();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i]->isVisible(), cases[i].visible) << cases[i].name;
    }
    // Culled boxes count too: the figure is the number tested, not the number seen.
    EXPECT_EQ(render_.stats().renderersTested, boxes.size());
}

TEST_F(VisibilityTest, FollowsTheCameraAsItMovesAndTurns) {
    MeshRenderer& box = AddBox("box", {0, 0, 10});
    Frame();
    EXPECT_TRUE(box.isVisible());

    cameraNode().SetRotation(Euler(0, 180, 0));  // turn around
    Frame();
    EXPECT_FALSE(box.isVisible());

    // From z = 20 and facing -Z, the box at z = 10 is in front again.
    cameraNode().SetPosition({0, 0, 20});  // now behind the box, still facing -Z
    Frame();
    EXPECT_TRUE(box.isVisible());

    box.GetNode().SetPosition({0, 0, 30});  // the box moves behind the camera
    Frame();
    EXPECT_FALSE(box.isVisible());
}

TEST_F(VisibilityTest, HiddenWhenDisabledMaskedOrWithoutCamera) {
    MeshRenderer& disabled = AddBox("disabled", {0, 0, 10});
    MeshRenderer& masked = AddBox("masked", {0, 0, 10});
    MeshRenderer& inactive = AddBox("inactive", {0, 0, 10});
    MeshRenderer& plain = AddBox("plain", {0, 0, 10});
    masked.GetNode().SetLayer(Layers::kWater);
    // All layers except water, so only the box named masked is affected.
    camera_->cullingMask = ~LayerMask::Of(Layers::kWater);
    // This first frame lets the boxes be seen before two of them are switched off. The second must
    // then clear their flags and not leave the old value.
    Frame();
    disabled.SetEnabled(false);
    inactive.GetNode().SetActive(false);
    Frame();
    EXPECT_FALSE(disabled.isVisible());
    EXPECT_FALSE(masked.isVisible());
    EXPECT_FALSE(inactive.isVisible());
    // This box shares its position with the other three, so their being hidden is not due to where
    // they are.
    EXPECT_TRUE(plain.isVisible());

    camera_->SetEnabled(false);
    Frame();
    EXPECT_FALSE(plain.isVisible());
}

TEST_F(VisibilityTest, MainCameraIsTheTaggedOneElseTheFirstEnabled) {
    Node& other = scene().CreateNode("Other Camera");
    Camera& second = other.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera_);

    cameraNode().SetTag("Untagged");
    EXPECT_EQ(Camera::Main(), camera_);  // the first enabled
    camera_->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);

    // Visibility follows the main camera: the second looks the other way.
    other.SetRotation(Euler(0, 180, 0));
    // In front of the first camera, now disabled, and behind the second, so the result shows which
    // of them is used.
    MeshRenderer& box = AddBox("box", {0, 0, 10});
    Frame();
    EXPECT_FALSE(box.isVisible());
}

TEST_F(VisibilityTest, AspectOfTheViewWidensTheFrustum) {
    // At z = 20 the half-width is 20 × tan 30° × 16/9 ≈ 20.5, and with 2560×1080 about 27.4. The
    // box, from 24.5 to 25.5, lies between the two.
    MeshRenderer& box = AddBox("wide", {25, 0, 20});  // outside 16:9, inside 21:9
    Frame();
    EXPECT_FALSE(box.isVisible());
    render_.SetHeadlessViewSize(2560, 1080);
    Frame();
    EXPECT_TRUE(box.isVisible());
}

TEST_F(VisibilityTest, SkinnedBoundsFollowTheRootBone) {
    auto mesh = MakeBoxMesh({1, 2, 1});
    mesh->bindPoses = {Mat4(1)};
    mesh->boneWeights.assign(mesh->vertexCount(), BoneWeights{});
    Node& body = scene().CreateNode("creature");
    Node& root = body.CreateChild("root");
    auto& skinned = body.AddComponent<SkinnedMeshRenderer>();
    skinned.mesh = mesh;
    skinned.bones = {root.Self()};
    skinned.rootBone = root.Self();
    skinned.SetMaterial(Material::Create(ShaderKind::Lit));

    body.SetPosition({0, 0, 10});
    Frame();
    EXPECT_TRUE(skinned.isVisible());
    // The animation carries the root bone out of view while the node stays put.
    root.SetLocalPosition({0, 0, -30});
    Frame();
    EXPECT_FALSE(skinned.isVisible());
    // The body stands at z = 10 and the bone at -30 relative to it, so the box is centred on -20.
    // Bounds taken from the node would still give 10 and count as visible.
    EXPECT_NEAR(skinned.worldBounds().center.z, -20, 1e-4);
}

// A mesh renderer keeps its world box between frames; whatever changes under it must show.
TEST_F(VisibilityTest, AMeshBoxFollowsItsParentItsNodeAndItsMesh) {
    Node& parent = scene().CreateNode("chunk row");
    MeshRenderer& box = AddBox("chunk", {0, 0, 10});
    box.GetNode().SetParent(&parent);
    Frame();
    EXPECT_TRUE(box.isVisible());
    EXPECT_NEAR(box.worldBounds().center.z, 10, 1e-4);

    parent.SetPosition({0, 0, -40});  // an ancestor carries it behind the camera
    Frame();
    EXPECT_FALSE(box.isVisible());
    EXPECT_NEAR(box.worldBounds().center.z, -30, 1e-4);

    // Parent -40 plus local 50 puts the box back at z = 10, in view.
    box.GetNode().SetLocalPosition({0, 0, 50});
    Frame();
    EXPECT_TRUE(box.isVisible());

    box.mesh->SetBounds(Bounds::FromCenterSize({0, 0, -80}, {1, 1, 1}));  // same mesh, new box
    Frame();
    EXPECT_FALSE(box.isVisible());
    // The node is still at z = 10 and the mesh's new box is centred on -80, which gives -70.
    EXPECT_NEAR(box.worldBounds().center.z, -70, 1e-4);

    box.mesh = MakeBoxMesh();  // another mesh
    // No frame has run since the mesh was swapped, so worldBounds itself has to notice the change.
    EXPECT_NEAR(box.worldBounds().center.z, 10, 1e-4);
}

TEST_F(VisibilityTest, ParticlesAreSeenWhereTheyAre) {
    Node& node = scene().CreateNode("splash");
    node.SetPosition({0, 0, -5});  // behind the camera …
    auto& ps = node.AddComponent<ParticleSystem>();
    ps.settings.rate = 0;
    Frame();
    EXPECT_FALSE(ps.isVisible());  // nothing to see

    ps.settings.speedMin = ps.settings.speedMax = 10;
    // With no spread the particles fly straight along the node's forward axis, +Z.
    ps.settings.coneAngle = 0;
    ps.settings.lifetimeMin = ps.settings.lifetimeMax = 5;
    ps.Emit(3);
    // One frame at speed 10 covers only about 0.17 of the 5 units to the camera, so they are still
    // behind it.
    Frame();
    EXPECT_FALSE(ps.isVisible());
    // 90 frames are 1.5 s, or 15 units, which takes them from about z = -5 to z = 10. Their
    // lifetime of 5 s keeps them alive throughout.
    for (int i = 0; i < 90; ++i) Frame();  // … flying forward past it, into view
    EXPECT_TRUE(ps.isVisible());
}

}  // namespace
}  // namespace dinosim
