/*
 * Builds the Viewer: it generates the island, searches the coast for a good view, turns the sun to
 * suit that view, sets three capsule walkers circling on the chosen meadow and adds the main
 * camera. The view has to be chosen before the sun, walkers and camera, which are all placed or
 * turned by it. The walkers move in the fixed step and take their height from the active terrain,
 * so the island comes before them. The first walker is the follow camera's target.
 */
#include "scenes/viewer_scene.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <string>

#include "content/world/world_presentation.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/angles.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitive_meshes.h"
#include "platform/render/render_settings.h"
#include "platform/terrain/island_builder.h"
#include "platform/terrain/island_generator.h"
#include "platform/terrain/terrain.h"
#include "scenes/cameras/camera_switch.h"
#include "scenes/cameras/follow_camera.h"
#include "scenes/cameras/free_camera.h"
#include "scenes/island_mood.h"

namespace dinosim {

namespace {

constexpr float kViewerSunElevation = 42;

// A stand-in creature: walks a circle on the ground at a steady pace, facing where it goes.
// Kinematic, so it pushes bodies aside and is never knocked off its path.
class CircleWalker final : public Component {
  public:
    Vec3 centre{0};
    float radius = 6;
    float speed = 2;  // metres per second
    float angle = 0;  // degrees around the centre, clockwise from +Z
    bool clockwise = true;

    // Angle 0 lies at +Z of the centre and 90 at +X: with radius 6, 90 degrees gives centre + (6,
    // 0, 0). The height is the terrain's at that point, or the centre's own when no terrain is
    // active.
    Vec3 PositionAt(float degrees) const {
        const float a = degrees * Deg2Rad;
        Vec3 p = centre + Vec3(std::sin(a), 0, std::cos(a)) * radius;
        if (const Terrain* terrain = Terrain::Active()) p.y = terrain->SampleHeight(p);
        return p;
    }

    void Place() {
        GetNode().SetPosition(PositionAt(angle));
        GetNode().SetRotation(Heading());
    }

    void Start() override { Place(); }

    void FixedUpdate() override {
        // Speed over radius is the turning rate in radians: 2.2 m/s on a 7 m circle is about 0.314
        // rad/s, or 18 degrees a second, a lap in 20 seconds. The floor of 0.1 keeps a radius of
        // zero from dividing by zero.
        const float turn = speed / std::max(radius, 0.1f) * Rad2Deg * Time::deltaTime();
        // fmod keeps the sign of its first argument, so a counter-clockwise walker runs on into
        // angles between 0 and -360. Sine, cosine and the heading take those as they are.
        angle = std::fmod(angle + (clockwise ? turn : -turn), 360.0f);
        if (auto* body = GetNode().GetComponent<Rigidbody>()) {
            body->MovePosition(PositionAt(angle));
            body->MoveRotation(Heading());
        } else {
            Place();
        }
    }

  private:
    // Along the tangent of the circle, in the direction of travel.
    Quat Heading() const { return AngleAxis(angle + (clockwise ? 90.0f : -90.0f), kUp); }
};

// A capsule standing on its foot: radius r, total height h, the foot at the origin.
std::shared_ptr<Mesh> MakeStandingCapsule(float r, float h) {
    // Cuts a sphere at its equator, moves the halves apart and lifts the whole by h / 2. With r =
    // 0.5 and h = 2, half is 0.5: the top goes to 0.5 + 0.5 + 1 = 2 and the bottom to -0.5 - 0.5 +
    // 1 = 0. When h is less than twice r, half is 0 and the sphere is not stretched.
    auto mesh = MakeSphereMesh(r, 14, 10);
    const float half = std::max(h * 0.5f - r, 0.0f);
    for (Vec3& p : mesh->positions) p.y += (p.y >= 0 ? half : -half) + h * 0.5f;
    mesh->name = "Capsule";
    mesh->RecalculateBounds();
    return mesh;
}

Node& AddWalker(Scene& scene, const std::string& name, const Vec3& centre, float radius,
                float speed, float phase, bool clockwise, Color color) {
    Node& root = scene.CreateNode(name);
    root.SetActive(false);  // joins the world once, fully set up
    auto& body = root.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    auto& walker = root.AddComponent<CircleWalker>();
    walker.centre = centre;
    walker.radius = radius;
    walker.speed = speed;
    walker.angle = phase;
    walker.clockwise = clockwise;
    // Placed while the node is still inactive, so the body joins the world at its starting pose
    // and not at the origin.
    walker.Place();

    constexpr float kRadius = 0.5f, kHeight = 2.0f;
    Node& shape = root.CreateChild("Body");
    // The collider's node is raised by half the height to match the drawn capsule, whose mesh
    // already has its foot at the origin.
    shape.SetLocalPosition({0, kHeight * 0.5f, 0});
    auto& collider = shape.AddComponent<CapsuleCollider>();
    collider.SetRadius(kRadius);
    collider.SetHeight(kHeight);
    Node& look = root.CreateChild("Look");
    look.AddComponent<MeshRenderer>(MakeStandingCapsule(kRadius, kHeight),
                                    Material::Create(ShaderKind::Lit, color));
    // A snout shows which way it faces.
    Node& snout = root.CreateChild("Snout");
    snout.SetLocalPosition({0, kHeight * 0.72f, kRadius * 0.9f});
    snout.AddComponent<MeshRenderer>(MakeBoxMesh({0.32f, 0.24f, 0.5f}),
                                     Material::Create(ShaderKind::Lit, {0.2f, 0.18f, 0.16f, 1}));
    root.SetActive(true);
    return root;
}

// --- choosing the view -------------------------------------------------------------------

struct Ground {
    // Held by reference, so a Ground must not outlive the world it was made from. The Vec2 points
    // passed to the methods hold world x and z, so p.y is a z coordinate.
    const TerrainData& data;
    Vec3 origin;
    float water;

    float Height(Vec2 p) const {
        // The terrain is sampled by fractions of its size, so a world position is first made
        // relative to the origin and then divided by the size.
        return origin.y + data.GetInterpolatedHeight((p.x - origin.x) / data.size().x,
                                                     (p.y - origin.z) / data.size().z);
    }
    float Steepness(Vec2 p) const {
        return data.GetSteepness((p.x - origin.x) / data.size().x,
                                 (p.y - origin.z) / data.size().z);
    }
    int TreesNear(Vec2 p, float radius) const {
        int n = 0;
        // Tree positions are stored as fractions of the terrain and scaled back to world units
        // here. Each call goes through the whole list, and Meadow gets to it only after the height
        // and steepness tests have passed.
        for (const TreeInstance& t : data.treeInstances()) {
            const Vec2 at(origin.x + t.position.x * data.size().x,
                          origin.z + t.position.z * data.size().z);
            if (glm::distance(at, p) < radius) ++n;
        }
        return n;
    }
    // Dry, gentle, treeless ground for a circle of `radius` around p.
    bool Meadow(Vec2 p, float radius) const {
        // The middle is held to stricter limits than the rim, which may lie 1 above the water and
        // be as steep as 22. Trees must stay 3 beyond the circle, so a radius of 10 needs 13
        // clear.
        if (Height(p) - water < 2 || Steepness(p) > 12 || TreesNear(p, radius + 3) > 0)
            return false;
        // Eight points on the rim, 45 degrees apart, stand for the whole edge.
        for (int k = 0; k < 8; ++k) {
            const float a = float(k) * kPi / 4;
            const Vec2 q = p + Vec2(std::sin(a), std::cos(a)) * radius;
            if (Height(q) - water < 1 || Steepness(q) > 22) return false;
        }
        return true;
    }
};

}  // namespace

// Tries 48 headings from the middle of the terrain, 7.5 degrees apart, and keeps the one with the
// highest score. If none has a coast far enough out, the view returned keeps its zero defaults.
ShoreView ChooseShoreView(const IslandWorld& world) {
    const TerrainData& data = *world.terrain;
    const Ground ground{data, world.terrainPosition, world.waterAltitude};
    const Vec2 centre(world.terrainPosition.x + data.size().x * 0.5f,
                      world.terrainPosition.z + data.size().z * 0.5f);
    const float reach = std::min(data.size().x, data.size().z) * 0.5f;

    ShoreView best;
    float bestScore = -1e9f;
    constexpr int kHeadings = 48;
    for (int k = 0; k < kHeadings; ++k) {
        const float a = float(k) * 2 * kPi / kHeadings;
        const Vec2 dir(std::sin(a), std::cos(a));
        // The outermost land along this heading is its coast.
        float coast = -1;
        for (float r = reach; r > 0; r -= 4) {
            if (ground.Height(centre + dir * r) > world.waterAltitude + 0.5f) {
                coast = r;
                break;
            }
        }
        // Also drops a heading without land, where coast is still -1.
        if (coast < 150) continue;
        float hills = 0;
        for (float r = coast - 40; r > coast - 320 && r > 0; r -= 10)
            hills = std::max(hills, ground.Height(centre + dir * r) - world.waterAltitude);
        Vec2 meadow(0);
        bool found = false;
        // Goes inland from 25 behind the coast, so the meadow nearest the shore wins. The radius
        // of 10 is that of the widest walker's circle.
        for (float r = coast - 25; r > coast - 130 && !found; r -= 3) {
            const Vec2 p = centre + dir * r;
            if (ground.Meadow(p, 10)) {
                meadow = p;
                found = true;
            }
        }
        const Vec2 inland = centre + dir * (coast - 80);
        // Trees count one each, hills add at most 0.3 * 80 = 24, and a missing meadow costs 60: 40
        // trees with hills 100 high score 64 with a meadow and 4 without. A heading without a
        // meadow can therefore still win, and the inland point then takes its place.
        const float score = float(ground.TreesNear(inland, 130)) + 0.3f * std::min(hills, 80.0f) +
                            (found ? 0.0f : -60.0f);
        // On a tie the earlier heading stays.
        if (score <= bestScore) continue;
        bestScore = score;
        const Vec2 target = found ? meadow : inland;
        const Vec2 eye = centre + dir * (coast + 60);
        // The eye is 60 beyond the coast, at 20 above the water or 10 above the ground there,
        // whichever is higher.
        best.eye = Vec3(eye.x, std::max(world.waterAltitude + 20, ground.Height(eye) + 10), eye.y);
        best.meadow = Vec3(target.x, ground.Height(target), target.y);
        best.lookAt = best.meadow + Vec3(0, 4, 0);
    }
    return best;
}

void BuildViewerScene(Scene& scene) {
    // Comes before the builders, so settings from an earlier scene are gone and whatever the
    // builders set is kept.
    RenderSettings::ResetToDefaults();
    const IslandWorld world = IslandGenerator::Generate(kViewerSeed);
    const IslandNodes nodes = BuildIsland(scene, world);
    const WorldPresentation presentation =
        BuildWorldPresentation(scene, world, nodes, PresentationFor(scene));

    const ShoreView view = ChooseShoreView(world);
    // Sunlight from behind the viewer and to one side models the hills; straight from behind
    // it flattens them.
    const Vec3 look = view.lookAt - view.eye;
    presentation.sun->GetNode().SetRotation(Euler(kViewerSunElevation, HeadingOf(look) + 55, 0));
    // The three circles share one centre with radii 7, 10 and 4, so the lanes are 3 apart and the
    // capsules, each 0.5 in radius, do not touch.
    Node& walker = AddWalker(scene, kViewerWalkerName, view.meadow, 7, 2.2f, 0, true,
                             {0.85f, 0.45f, 0.15f, 1});
    AddWalker(scene, "Walker 2", view.meadow, 10, 3.0f, 120, false, {0.25f, 0.45f, 0.80f, 1});
    AddWalker(scene, "Walker 3", view.meadow, 4, 1.2f, 240, true, {0.55f, 0.75f, 0.30f, 1});

    Node& cameraNode = scene.CreateNode(kViewerCameraName);
    cameraNode.SetTag("MainCamera");
    cameraNode.SetPosition(view.eye);
    cameraNode.LookAt(view.lookAt);
    auto& camera = cameraNode.AddComponent<Camera>();
    camera.fieldOfView = 60;
    camera.nearClipPlane = 0.3f;
    camera.farClipPlane = 1500;
    cameraNode.AddComponent<AudioListener>();
    cameraNode.AddComponent<FreeCamera>();
    auto& follow = cameraNode.AddComponent<FollowCamera>();
    follow.target = walker.Self();
    follow.withersSize = 1.6f;
    follow.distance = 9;
    follow.pitch = 15;
    // Starts disabled because the free camera sits on the same node and the two would both steer
    // it.
    follow.SetEnabled(false);
    cameraNode.AddComponent<CameraSwitch>();

    IslandMood mood;
    std::string error;
    // A failure is only logged, and the scene built up to here stays.
    if (!AddIslandMood(scene, nodes, presentation, cameraNode, {}, mood, error)) {
        Log::Error("Viewer: " + error);
    }
}

}  // namespace dinosim
