// The island's presentation on a light island: the drawn ground lies on the height field,
// grass grows only where the detail layers have it, every tree stands in its batch, the sea
// sits at the water altitude, the day is set, and far things are drawn coarser or not at all.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "content/world/distance_culler.h"
#include "content/world/mesh_builder.h"
#include "content/world/mesh_lod.h"
#include "content/world/terrain_colors.h"
#include "content/world/tree_mesh.h"
#include "content/world/world_presentation.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/terrain/island_generator.h"
#include "platform/terrain/terrain.h"

namespace dinosim {
namespace {

// The island is generated on the first call and kept for the rest of the process, so the tests pay
// for one generation between them. They all read the same terrain through a const reference; the
// fixed seed 424242 keeps the trees and heights the same from run to run.
const IslandWorld& LightIsland() {
    static const IslandWorld world = [] {
        IslandOptions options;
        options.heightmapResolution = 257;
        options.detailResolution = 256;
        return IslandGenerator::Generate(424242, options);
    }();
    return world;
}

// Each test gets its own engine and its own nodes built from the one shared island. The render
// settings are global to the process, so they are reset on both sides of a test: the sun and fog
// that one test's presentation sets must not reach the next.
class WorldPresentationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RenderSettings::ResetToDefaults();
        // The island's nodes come first because the presentation is built on them, for instance
        // the water surface hangs under an island water node.
        nodes_ = BuildIsland(engine_.activeScene(), LightIsland());
        shown_ = BuildWorldPresentation(engine_.activeScene(), LightIsland(), nodes_);
    }
    void TearDown() override { RenderSettings::ResetToDefaults(); }

    const TerrainData& data() const { return *LightIsland().terrain; }

    // Declared first so that it is destroyed last: nodes_ and shown_ hold pointers into this
    // engine's scene.
    Engine engine_;
    IslandNodes nodes_;
    WorldPresentation shown_;
};

// Walks the chunks along one side and carries each chunk's last sample into the next, so a gap or
// an overlap between neighbours shows up at once.
TEST(TerrainChunkLayoutTest, ChunksCoverTheGridAndShareTheirEdges) {
    struct Case {
        int resolution, chunks, step;
    };
    // The cases mix even and uneven divisions. 513 samples make 512 intervals, 64 for each of 8
    // chunks; 257 samples make 256, which neither 5 chunks nor a step of 3 divides evenly.
    for (const Case c : {Case{513, 8, 2}, Case{257, 8, 2}, Case{257, 5, 3}, Case{33, 8, 4},
                         Case{65, 3, 1}, Case{17, 1, 5}}) {
        SCOPED_TRACE(testing::Message()
                     << c.resolution << " samples, " << c.chunks << " chunks, step " << c.step);
        TerrainData grid(c.resolution, {100, 10, 100});
        TerrainMeshOptions options;
        options.chunksPerSide = c.chunks;
        options.step = c.step;
        const auto layout = TerrainChunkLayout::For(grid, options);
        ASSERT_GE(layout.chunksPerSide, 1);
        // The layout may settle on fewer chunks than asked for, but not on more.
        EXPECT_LE(layout.chunksPerSide, c.chunks);
        // Starting from 0 also makes the first chunk begin at the grid's first sample.
        int previousLast = 0;
        for (int k = 0; k < layout.chunksPerSide; ++k) {
            const int n = layout.VerticesAlong(k);
            ASSERT_GE(n, 2);
            EXPECT_EQ(layout.SampleOf(k, 0), previousLast)
                << "chunk " << k << " starts where the last ended";
            for (int i = 1; i < n; ++i) {
                // A gap may be shorter than the step, which uneven spans need: 16 intervals at
                // step 5 cannot be covered by gaps of 5 alone. A gap of 0 would give triangles
                // without area.
                const int gap = layout.SampleOf(k, i) - layout.SampleOf(k, i - 1);
                EXPECT_GT(gap, 0);
                EXPECT_LE(gap, c.step);
            }
            previousLast = layout.SampleOf(k, n - 1);
        }
        EXPECT_EQ(previousLast, c.resolution - 1) << "the last chunk reaches the far edge";
    }
}

TEST_F(WorldPresentationTest, GroundVerticesLieOnTheHeightFieldAtEveryLevel) {
    ASSERT_EQ(shown_.terrainChunks.size(),
              std::size_t(shown_.layout.chunksPerSide) * std::size_t(shown_.layout.chunksPerSide));
    ASSERT_NE(shown_.terrainLod, nullptr);
    const Terrain& terrain = *nodes_.terrain;
    for (const MeshLodSwitcher::Entry& entry : shown_.terrainLod->entries) {
        ASSERT_GE(entry.levels.size(), 2u);
        const Node& chunk = entry.renderer->GetNode();
        for (std::size_t level = 0; level < entry.levels.size(); ++level) {
            const Mesh& mesh = *entry.levels[level];
            ASSERT_TRUE(mesh.Validate().empty()) << mesh.Validate();
            ASSERT_EQ(mesh.colors.size(), mesh.vertexCount());
            // The grid comes first; the skirt after it hangs below the edges.
            TerrainChunkLayout layout = shown_.layout;
            // Each level doubles the sample step, so a step of 2 becomes 4 at level 1 and 8 at
            // level 2. The layout is a copy, which leaves shown_.layout as it was for the next
            // level.
            layout.step <<= level;
            // The chunk's grid position is read back from its node name: the number between the
            // first space and the comma is x, the rest is z, so a name ending in " 3,5" gives cx 3
            // and cz 5. Changing the name format breaks this test.
            const int x = chunk.name().find(' ') + 1, comma = chunk.name().find(',');
            const int cx = std::stoi(chunk.name().substr(x, comma - x));
            const int cz = std::stoi(chunk.name().substr(comma + 1));
            const int nx = layout.VerticesAlong(cx), nz = layout.VerticesAlong(cz);
            // Strictly more vertices than the grid has, so a mesh without a skirt fails here.
            ASSERT_GT(mesh.vertexCount(), std::size_t(nx * nz));
            for (int j = 0; j < nz; ++j) {
                for (int i = 0; i < nx; ++i) {
                    // Grid vertices are stored row by row with x running fastest: with nx 9, the
                    // vertex at i 2, j 3 is number 29.
                    const Vec3 world =
                        chunk.TransformPoint(mesh.positions[std::size_t(j * nx + i)]);
                    const float expected =
                        data().GetHeight(layout.SampleOf(cx, i), layout.SampleOf(cz, j)) +
                        terrain.position().y;
                    ASSERT_NEAR(world.y, expected, 1e-3f) << chunk.name() << " level " << level;
                    // The first check ties the vertex to its own height sample; this one looks the
                    // ground up at the vertex's world x and z, so on sloping ground a vertex
                    // shifted sideways fails too.
                    ASSERT_NEAR(world.y, terrain.SampleHeight(world), 1e-3f);
                }
            }
            // Neighbouring chunks can be drawn at different levels, whose edges do not match
            // between shared samples. The skirt covers such cracks, so it must reach more than one
            // unit below the ground.
            for (std::size_t v = std::size_t(nx * nz); v < mesh.vertexCount(); ++v) {
                const Vec3 world = chunk.TransformPoint(mesh.positions[v]);
                EXPECT_LT(world.y, terrain.SampleHeight(world) - 1.0f);
            }
        }
    }
}

// A run that draws nothing keeps every chunk where it stands, in the drawn mesh's box, without
// building geometry or grass; what the frame reads headless (boxes, the water) is unchanged.
TEST_F(WorldPresentationTest, UndrawnGroundKeepsItsChunksAndBoxesWithoutGeometry) {
    // A second engine stands beside the fixture's, whose drawn presentation serves as the
    // reference.
    Engine engine;
    const IslandNodes nodes = BuildIsland(engine.activeScene(), LightIsland());
    WorldPresentationOptions options = PresentationFor(engine.activeScene());
    ASSERT_FALSE(options.drawn);  // no render system with a window
    const WorldPresentation outline =
        BuildWorldPresentation(engine.activeScene(), LightIsland(), nodes, options);
    ASSERT_EQ(outline.terrainChunks.size(), shown_.terrainChunks.size());
    EXPECT_TRUE(outline.grassPatches.empty());
    EXPECT_EQ(outline.treeBatches.size(), shown_.treeBatches.size());
    EXPECT_NE(outline.water, nullptr);
    // Chunks are paired by index, so both builds must produce them in the same order; the name
    // check catches a mismatch.
    for (std::size_t i = 0; i < outline.terrainChunks.size(); ++i) {
        const MeshRenderer& drawn = *shown_.terrainChunks[i];
        const MeshRenderer& undrawn = *outline.terrainChunks[i];
        EXPECT_EQ(undrawn.GetNode().name(), drawn.GetNode().name());
        // With no vertices the mesh cannot derive its box, so the box compared below has to be
        // given to it.
        EXPECT_EQ(undrawn.mesh->vertexCount(), 0u);
        const Bounds a = drawn.mesh->bounds(), b = undrawn.mesh->bounds();
        EXPECT_LT(glm::distance(a.min(), b.min()) + glm::distance(a.max(), b.max()), 1e-4f)
            << drawn.GetNode().name();
    }
    // Tree batches keep a box around whatever trees the drawn batch holds.
    for (std::size_t i = 0; i < outline.treeBatches.size(); ++i) {
        const MeshRenderer& drawn = *shown_.treeBatches[i];
        const MeshRenderer& undrawn = *outline.treeBatches[i];
        EXPECT_EQ(undrawn.GetNode().name(), drawn.GetNode().name());
        EXPECT_EQ(undrawn.mesh->vertexCount(), 0u);
        const Bounds box = undrawn.mesh->bounds();
        // The boxes need not be equal, only large enough. Both are axis-aligned, so holding the
        // two extreme corners means holding the whole drawn batch.
        EXPECT_TRUE(box.Contains(drawn.mesh->bounds().min()) &&
                    box.Contains(drawn.mesh->bounds().max()))
            << drawn.GetNode().name();
    }
}

// The box that stands in for an undrawn tree holds the tree at either detail, whatever its
// random shape, for both kinds of tree and any scale or turn.
TEST(TreeBounds, HoldEveryShapeOfTheTree) {
    const TreePrototype kinds[] = {
        {"Pine", 0.35f, 10}, {"Broadleaf", 0.55f, 13}, {"Bush", 3, 0.5f}};
    for (const TreePrototype& kind : kinds) {
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            // Placement and shape draw from separate random streams, both derived from the seed,
            // so the kind and seed in a failure message are enough to repeat that tree.
            RandomSource pick(seed);
            TreePlacement at;
            at.foot = Vec3(pick.Range(-50.0f, 50.0f), pick.Range(0.0f, 20.0f), 3);
            at.widthScale = pick.Range(0.8f, 1.3f);
            at.heightScale = pick.Range(0.8f, 1.3f);
            at.yawDegrees = pick.Range(0.0f, 360.0f);
            const Bounds box = TreeBounds(kind, at);
            for (const TreeDetail detail : {TreeDetail::Full, TreeDetail::Simple}) {
                Mesh mesh;
                MeshBuilder builder(mesh);
                // Seeded again for each detail, so the full and the simple tree start from the
                // same random state.
                RandomSource shape(seed * 7);
                AppendTree(builder, kind, at, shape, detail);
                for (const Vec3& p : mesh.positions)
                    ASSERT_TRUE(box.Contains(p)) << kind.name << " seed " << seed;
            }
        }
    }
}

TEST_F(WorldPresentationTest, GrassGrowsOnlyOnGrassyCellsOnTheGroundAboveTheBeach) {
    ASSERT_FALSE(shown_.grassPatches.empty());
    const Terrain& terrain = *nodes_.terrain;
    // SetUp passes no options, so the default grass margin is the one to compare with.
    const float beachTop = LightIsland().waterAltitude + WorldPresentationOptions{}.grassAboveWater;
    std::size_t tufts = 0;
    for (const MeshRenderer* patch : shown_.grassPatches) {
        const Mesh& mesh = *patch->mesh;
        // The loop below reads whole triples; a leftover vertex would make it read past the end.
        ASSERT_EQ(mesh.vertexCount() % 3, 0u);
        // Each blade is three vertices: two at its root, then its tip.
        for (std::size_t v = 0; v < mesh.vertexCount(); v += 3) {
            const Vec3 root =
                patch->GetNode().TransformPoint((mesh.positions[v] + mesh.positions[v + 1]) * 0.5f);
            int cx = 0, cy = 0;
            ASSERT_TRUE(terrain.WorldToDetailCell(root, cx, cy));
            const int grass = data().GetDetailDensity(cx, cy, IslandGenerator::kGrassLayer);
            const int flowers = data().GetDetailDensity(cx, cy, IslandGenerator::kFlowerLayer);
            // Either layer is enough: a cell with no grass but a flower density of 2 may carry a
            // tuft.
            ASSERT_GT(grass + flowers, 0) << "a tuft on bare cell " << cx << "," << cy;
            ASSERT_NEAR(root.y, terrain.SampleHeight(root), 0.1f);
            ASSERT_GE(root.y, beachTop - 0.1f);
            ++tufts;
        }
    }
    // Guards against passing on almost no grass. The counter rises once for each three-vertex
    // blade.
    EXPECT_GT(tufts, 1000u);
}

TEST_F(WorldPresentationTest, EveryTreeStandsInsideItsBatchAndFarTreesAreSimpler) {
    const auto& trees = data().treeInstances();
    ASSERT_FALSE(trees.empty());
    ASSERT_FALSE(shown_.treeBatches.empty());
    const Terrain& terrain = *nodes_.terrain;
    for (const TreeInstance& tree : trees) {
        const Vec3 foot = terrain.TreeWorldPosition(tree);
        int holders = 0;
        for (const MeshRenderer* batch : shown_.treeBatches) {
            Bounds box = batch->worldBounds();
            // The point tested is one unit above the foot, inside the tree rather than on the
            // box's lower face.
            if (box.Contains(foot + Vec3(0, 1, 0))) ++holders;
        }
        // Batch boxes may overlap, so a tree can lie in several; only lying in none is an error.
        EXPECT_GE(holders, 1) << "no batch draws the tree at " << foot.x << "," << foot.z;
    }
    ASSERT_NE(shown_.treeLod, nullptr);
    for (const MeshLodSwitcher::Entry& e : shown_.treeLod->entries) {
        ASSERT_EQ(e.levels.size(), 2u);
        // The simple mesh must have less than half the indices: for 300 at full detail, at most
        // 149.
        EXPECT_LT(e.levels[1]->indices.size() * 2, e.levels[0]->indices.size());
    }
}

TEST_F(WorldPresentationTest, SeaAtTheWaterAltitudeUnderABrightHazyDay) {
    ASSERT_NE(shown_.water, nullptr);
    const Bounds sea = shown_.water->worldBounds();
    EXPECT_NEAR(sea.max().y, LightIsland().waterAltitude, 1e-3f);
    const Vec3 island = nodes_.terrain->position();
    EXPECT_LT(sea.min().x, island.x);
    EXPECT_GT(sea.max().z, island.z + data().size().z);
    EXPECT_EQ(shown_.water->material()->shader, ShaderKind::Water);
    EXPECT_EQ(shown_.water->GetNode().parent(), nodes_.water.front());

    const RenderSettings& settings = RenderSettings::Current();
    ASSERT_NE(shown_.sun, nullptr);
    EXPECT_EQ(settings.sun.Get(), shown_.sun);
    // For a unit direction, a y below -0.5 puts the sun more than 30 degrees above the horizon.
    EXPECT_LT(shown_.sun->direction().y, -0.5f) << "a high sun shining down";
    EXPECT_TRUE(settings.fog);
    EXPECT_LT(settings.FogAmount(100), 0.1f) << "clear near by";
    EXPECT_GT(settings.FogAmount(800), 0.5f) << "hazy far away";
    const Color top = settings.skybox->GetColor("_TopColor");
    EXPECT_GT(top.b, top.r + 0.3f);
}

TEST_F(WorldPresentationTest, FarGrassIsHiddenAndFarGroundIsCoarser) {
    ASSERT_NE(shown_.grassCuller, nullptr);
    // The eye hangs over the middle of the island, and Apply is called with it directly, so no
    // camera or frame is needed.
    const Vec3 eye =
        nodes_.terrain->position() + Vec3(data().size().x * 0.5f, 120, data().size().z * 0.5f);
    shown_.grassCuller->Apply(eye);
    shown_.terrainLod->Apply(eye);
    int near = 0, far = 0;
    for (const MeshRenderer* patch : shown_.grassPatches) {
        const float d = DistanceToBounds(eye, patch->worldBounds());
        // A patch exactly at the maximum distance stays visible. Distance is measured to the
        // patch's box, not its centre.
        EXPECT_EQ(patch->enabled(), d <= shown_.grassCuller->maxDistance);
        (patch->enabled() ? near : far)++;
    }
    EXPECT_GT(near, 0);
    EXPECT_GT(far, 0);
    std::set<std::size_t> levels;
    for (const MeshLodSwitcher::Entry& e : shown_.terrainLod->entries) {
        // The level in use is found by identity: the index of the mesh the renderer now holds
        // among the entry's levels.
        std::size_t level = 0;
        while (e.levels[level] != e.renderer->mesh) ++level;
        levels.insert(level);
    }
    // The set keeps distinct levels, so with three levels all of 0, 1 and 2 must be in use
    // somewhere. The first entry's level count stands for every chunk.
    EXPECT_EQ(levels.size(), shown_.terrainLod->entries.front().levels.size())
        << "near, middle and far chunks each at their level";
}

TEST(GroundColorTest, SandSiltGrassRockAndStoneWhereTheyBelong) {
    struct Case {
        const char* what;
        GroundSample at;
        Color expected;
    };
    using namespace TerrainColors;
    for (const Case& c :
         {Case{"beach", {0.6f, 3, 0}, kSand}, Case{"water line", {-0.8f, 2, 0}, kWetSand},
          Case{"lake floor", {-6, 5, 0}, kSilt}, Case{"meadow", {12, 5, -0.6f}, kLushGrass},
          Case{"cliff", {30, 50, 0.6f}, kRock}, Case{"peak", {160, 10, 0}, kStone}}) {
        const Color got = GroundColor(c.at);
        // The difference is summed over the three channels, so being off by 0.05 in each gives
        // 0.15 and passes. This leaves room for blending near a pure tone, while alpha must be
        // exactly 1.
        const float distance = std::abs(got.r - c.expected.r) + std::abs(got.g - c.expected.g) +
                               std::abs(got.b - c.expected.b);
        EXPECT_LT(distance, 0.2f) << c.what << ": " << got.r << " " << got.g << " " << got.b;
        EXPECT_EQ(got.a, 1.0f);
    }
}

}  // namespace
}  // namespace dinosim
