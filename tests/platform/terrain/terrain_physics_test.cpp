// The terrain in the physics world: rays hit the sampled height, bodies come to rest on it,
// trees are found on the Tree layer and the sea is a water trigger.
#include <gtest/gtest.h>

#include <cmath>

#include "island_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/height_field_collider.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/terrain/island_builder.h"
#include "platform/terrain/terrain.h"
#include "platform/terrain/water_surface.h"

namespace dinosim::terrain_test {
namespace {

// Each test gets its own engine and scene, built from the one shared island. The order of the
// members matters: the island needs the engine's scene, world refers to a module of the engine,
// and destruction runs in reverse, so the engine goes last.
class TerrainPhysicsTest : public ::testing::Test {
  protected:
    Engine engine;
    IslandNodes island = BuildIsland(engine.activeScene(), SharedIsland());
    PhysicsWorld& world = *engine.GetModule<PhysicsWorld>();

    // Each frame is 0.02 s, so 150 steps are 3 s of simulated time.
    void Step(int steps) {
        for (int i = 0; i < steps; ++i) engine.RunFrame(0.02);
    }
    // Dry places with gentle ground, spread over the island.
    std::vector<Vec3> GentleSpots(int count, float maxSteepness) const {
        std::vector<Vec3> spots;
        const Terrain& t = *island.terrain;
        // Walks a 37 m by 41 m grid from low X upwards and stops once it has enough. It may return
        // fewer spots than asked, so callers that need an exact number must check the size.
        for (float x = -300; x <= 300 && int(spots.size()) < count; x += 37) {
            for (float z = -300; z <= 300 && int(spots.size()) < count; z += 41) {
                const Vec3 p(x, 0, z);
                if (t.SampleHeight(p) > SharedIsland().waterAltitude + 2 &&
                    t.SampleSteepness(p) < maxSteepness)
                    spots.push_back(Vec3(x, t.SampleHeight(p), z));
            }
        }
        return spots;
    }
};

// The collider splits each grid cell along the diagonal from (x+1, z) to (x, z+1). Returns the
// height of that triangle surface and how far the bilinear sample may stray from it.
float TriangleHeight(const TerrainData& data, float u, float v, float& bilinearSlack) {
    const float fx = u * (data.heightmapResolution() - 1),
                fz = v * (data.heightmapResolution() - 1);
    const int x = int(fx), z = int(fz);
    const float tx = fx - x, tz = fz - z;
    const float h00 = data.GetHeight(x, z), h10 = data.GetHeight(x + 1, z);
    const float h01 = data.GetHeight(x, z + 1), h11 = data.GetHeight(x + 1, z + 1);
    // How far the four corners are from lying in one plane. At 0 the two triangles and the
    // bilinear surface coincide.
    const float twist = std::fabs(h00 - h10 - h01 + h11);
    // This half holds corner (x, z). With corner heights 0, 0, 0 and 4 at (x+1, z+1), the point tx
    // = tz = 0.25 is at 0 on the triangle and 0.25 on the bilinear surface, which is exactly the
    // slack 4 * 0.25 * 0.25.
    if (tx + tz <= 1) {
        bilinearSlack = twist * tx * tz;
        return h00 + (h10 - h00) * tx + (h01 - h00) * tz;
    }
    // The other triangle is measured back from corner (x+1, z+1), hence 1 - tx and 1 - tz.
    bilinearSlack = twist * (1 - tx) * (1 - tz);
    return h11 + (h01 - h11) * (1 - tx) + (h10 - h11) * (1 - tz);
}

TEST_F(TerrainPhysicsTest, DownwardRaysHitTheColliderWhereTheGridSaysItIs) {
    const Terrain& terrain = *island.terrain;
    const TerrainData& data = *terrain.terrainData();
    const Vec3 origin = terrain.position();
    // Trees have their own layer, so limiting the rays to the default one keeps them from stopping
    // a ray above the ground.
    const LayerMask ground = LayerMask::Of(Layers::kDefault);
    const float cell = data.cellSize().x;
    for (int i = 0; i < 40; ++i) {
        const Vec3 vertex = origin + Vec3((20 + i * 5) * cell, 0, (30 + i * 4) * cell);
        RaycastHit hit;
        // The ray starts 300 m above the terrain's origin and is 400 m long, so it reaches 100 m
        // below it.
        ASSERT_TRUE(world.Raycast(vertex + Vec3(0, 300, 0), {0, -1, 0}, hit, 400, ground));
        EXPECT_NEAR(hit.point.y, terrain.SampleHeight(vertex), 2e-3f);  // samples agree exactly
        EXPECT_EQ(hit.node(), island.terrainNode);

        // The Z offset alternates so that both triangles of a cell are tried: 0.37 + 0.23 = 0.60
        // is on the near side of the diagonal, 0.37 + 0.71 = 1.08 on the far side.
        const Vec3 inside = vertex + Vec3(0.37f * cell, 0, (i % 2 ? 0.71f : 0.23f) * cell);
        const Vec2 uv = terrain.WorldToNormalized(inside);
        float slack = 0;
        const float triangle = origin.y + TriangleHeight(data, uv.x, uv.y, slack);
        ASSERT_TRUE(world.Raycast(inside + Vec3(0, 300, 0), {0, -1, 0}, hit, 400, ground));
        EXPECT_NEAR(hit.point.y, triangle, 2e-3f);
        // SampleHeight is bilinear and the collider is made of triangles, so inside a cell they
        // may differ by the slack.
        EXPECT_NEAR(terrain.SampleHeight(inside), triangle, slack + 1e-3f);
        EXPECT_GT(hit.normal.y, 0.2f);
    }
}

TEST(TerrainCollider, OnAPlaneRaysHitExactlyTheSampledHeightEverywhere) {
    Engine engine;
    Node& node = engine.activeScene().CreateNode("Terrain");
    node.SetPosition({-40, 3, 25});
    auto data = std::make_shared<TerrainData>(17, Vec3(80, 100, 60));
    const Vec2 cell = data->cellSize();
    // On a plane the twist of every cell is 0, so here rays and samples must agree between grid
    // points too. The heights run from 28 to 64, clear of the clamping at 0 and 100.
    for (int z = 0; z < 17; ++z)
        for (int x = 0; x < 17; ++x)
            data->SetHeight(x, z, 40 + 0.3f * x * cell.x - 0.2f * z * cell.y);
    Terrain& terrain = node.AddComponent<Terrain>();
    terrain.SetTerrainData(data);
    // No frame runs in this test, so the collider is brought up to date by hand before the first
    // ray.
    terrain.SyncCollider();
    PhysicsWorld& world = *engine.GetModule<PhysicsWorld>();
    for (float x = -39.5f; x < 40; x += 7.3f) {
        for (float z = 25.5f; z < 85; z += 5.9f) {
            const Vec3 p(x, 0, z);
            RaycastHit hit;
            ASSERT_TRUE(world.Raycast(p + Vec3(0, 200, 0), {0, -1, 0}, hit, 300));
            EXPECT_NEAR(hit.point.y, terrain.SampleHeight(p), 2e-3f) << x << ", " << z;
            EXPECT_NEAR(glm::distance(hit.normal, terrain.SampleNormal(p)), 0, 1e-4f);
        }
    }
}

TEST_F(TerrainPhysicsTest, BodiesDroppedOnTheTerrainRestAtTheSampledHeight) {
    const auto spots = GentleSpots(6, 8);
    ASSERT_EQ(spots.size(), 6u);
    std::vector<Rigidbody*> bodies;
    for (const Vec3& spot : spots) {
        Node& node = engine.activeScene().CreateNode("capsule");
        node.SetPosition(spot + Vec3(0, 4, 0));
        auto& capsule = node.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.4f);
        capsule.SetHeight(1.8f);
        auto& body = node.AddComponent<Rigidbody>();
        // An upright capsule keeps its middle half its height, 0.9 m, above its lowest point. If
        // it could tip over, the height check below would mean nothing.
        body.SetFreezeRotation(true);
        bodies.push_back(&body);
    }
    Step(150);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // The ground is sampled where the body ended up, since it may have slid from its spot. On
        // an 8 degree slope the round end of radius 0.4 lifts the middle by only about 4 mm, well
        // within the 0.05 allowed.
        const Vec3 p = bodies[i]->position();
        EXPECT_NEAR(p.y - 0.9f, island.terrain->SampleHeight(p), 0.05f) << "spot " << i;
        EXPECT_LT(glm::length(bodies[i]->velocity()), 0.05f);
    }
}

TEST_F(TerrainPhysicsTest, EveryTreeIsFoundOnTheTreeLayer) {
    const TerrainData& data = *island.terrain->terrainData();
    const LayerMask trees = LayerMask::Of(PhysicsLayers::kTree);
    EXPECT_EQ(Layers::NameToLayer("Tree"), PhysicsLayers::kTree);
    // One child node for each tree instance, so none is dropped or doubled.
    ASSERT_EQ(island.terrain->treesNode()->childCount(), data.treeInstances().size());
    for (const TreeInstance& tree : data.treeInstances()) {
        const Vec3 foot = island.terrain->TreeWorldPosition(tree);
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast(foot + Vec3(0, 40, 0), {0, -1, 0}, hit, 60, trees));
        EXPECT_EQ(hit.node()->name(), "Tree");
        EXPECT_EQ(hit.node()->layer(), PhysicsLayers::kTree);
        // A tree's height is its prototype's height times its own scale, and the downward ray must
        // meet the collider at that height above the foot.
        const float height = data.treePrototypes()[tree.prototypeIndex].height * tree.heightScale;
        EXPECT_NEAR(hit.point.y, foot.y + height, 1e-2f);
        const auto near = world.OverlapSphere(foot + Vec3(0, 1, 0), 0.5f, trees);
        // Needed before front(), which must not be called on an empty result.
        ASSERT_FALSE(near.empty());
        EXPECT_EQ(&near.front()->GetNode(), hit.node());
    }
    // The terrain itself is not on the tree layer.
    const Vec3 open = GentleSpots(1, 10).front();
    // This fails only if the ray and the small sphere both find a tree; a crown over the spot
    // alone is allowed.
    EXPECT_FALSE(world.Raycast(open + Vec3(0, 5, 0), {0, -1, 0}, 10, trees) &&
                 !world.OverlapSphere(open, 0.1f, trees).empty());
}

TEST_F(TerrainPhysicsTest, GrassIsFoundUnderDryGentleGroundAndNotAtSea) {
    const Terrain& terrain = *island.terrain;
    const TerrainData& data = *terrain.terrainData();
    // The lambda returns a value, so it can't use ASSERT_TRUE, which returns nothing from the
    // enclosing function. It expects every point to lie on the terrain, the ones at sea included.
    const auto grassAt = [&](const Vec3& p) {
        int x = 0, y = 0;
        EXPECT_TRUE(terrain.WorldToDetailCell(p, x, y));
        return data.GetDetailLayer(x, y, 1, 1, IslandGenerator::kGrassLayer)[0];
    };
    const auto spots = GentleSpots(30, 10);
    int grassy = 0;
    for (const Vec3& spot : spots) grassy += grassAt(spot) > 0;
    // At least 27 grassy spots also means that at least 27 spots were found, so a short list can't
    // pass unnoticed.
    EXPECT_GE(grassy, 27);
    EXPECT_EQ(grassAt({-500, 0, 500}), 0);
    EXPECT_EQ(grassAt({500, 0, -20}), 0);
}

// Counts entries only into triggers whose node carries a WaterSurface, and keeps the height of the
// last one; -1 means that none was met.
class WaterProbe : public Component {
  public:
    float surface = -1;
    int enters = 0;
    void OnTriggerEnter(const TriggerEvent& e) override {
        if (auto* water = e.otherNode().GetComponent<WaterSurface>()) {
            surface = water->surfaceHeight();
            ++enters;
        }
    }
};

TEST_F(TerrainPhysicsTest, TheSeaIsAWaterTrigger) {
    ASSERT_GE(island.water.size(), 1u);
    Node& water = *island.water[0];
    EXPECT_EQ(water.name(), "Water");
    EXPECT_TRUE(water.CompareTag("Water"));
    EXPECT_EQ(water.layer(), Layers::kWater);
    Node& ball = engine.activeScene().CreateNode("ball");
    // The ball's middle starts 2 m above the surface at 55, so that it falls into the volume and
    // an enter event follows.
    ball.SetPosition({-500, 57, -500});  // just over the open sea
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<Rigidbody>();
    WaterProbe& probe = ball.AddComponent<WaterProbe>();
    Step(60);
    // Exactly one: being inside the water for further frames must not count as entering again.
    EXPECT_EQ(probe.enters, 1);
    EXPECT_FLOAT_EQ(probe.surface, 55);
}

}  // namespace
}  // namespace dinosim::terrain_test
