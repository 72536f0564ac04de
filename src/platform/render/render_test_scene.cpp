/*
 * Builds one fixed scene in code: the look settings are reset first, then camera, light, ground
 * and boxes are placed at constant positions, so each call asks for the same layout.
 */
#include "platform/render/render_test_scene.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/math/rotation.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitive_meshes.h"
#include "platform/render/render_settings.h"

namespace dinosim {

namespace {

void AddBox(Scene& scene, const char* name, Vec3 position, Vec3 size, Color color) {
    Node& node = scene.CreateNode(name);
    node.SetPosition(position);
    node.AddComponent<MeshRenderer>(MakeBoxMesh(size), Material::Create(ShaderKind::Unlit, color));
}

}  // namespace

void BuildRenderTestScene(Scene& scene) {
    // The settings are shared by the whole process, so fog or a sky left by an earlier scene would
    // otherwise show here.
    RenderSettings::ResetToDefaults();

    Node& camera = scene.CreateNode(kTestSceneCamera);
    camera.SetTag("MainCamera");
    camera.SetPosition({0, 3, -10});
    // Aims from 10 back and 3 up at (0, 1, 0), the position given to the red box.
    camera.LookAt({0, 1, 0});
    camera.AddComponent<Camera>().farClipPlane = 500;

    Node& sun = scene.CreateNode("Sun");
    sun.SetRotation(Euler(50, -30, 0));
    sun.AddComponent<Light>();

    Node& ground = scene.CreateNode(kTestSceneGround);
    ground.AddComponent<MeshRenderer>(
        MakePlaneMesh(60, 60, 8), Material::Create(ShaderKind::Unlit, {0.20f, 0.55f, 0.20f, 1}));

    // Unlit colours keep the picture's colours exact, whatever the sun does.
    AddBox(scene, kTestSceneCenterBox, {0, 1, 0}, {2, 2, 2}, {0.85f, 0.10f, 0.10f, 1});
    // y is half the height (0.75 for 1.5, as 1 for 2 above), so a box mesh centred on its node
    // stands on y = 0.
    AddBox(scene, "Blue Box", {-4, 0.75f, 2}, {1.5f, 1.5f, 1.5f}, {0.10f, 0.20f, 0.85f, 1});
    AddBox(scene, "Yellow Box", {4, 0.75f, 2}, {1.5f, 1.5f, 1.5f}, {0.90f, 0.80f, 0.10f, 1});
}

}  // namespace dinosim
