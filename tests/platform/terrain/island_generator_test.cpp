// The generated island: determinism, sea, shores, lakes, steep ground, grass and trees.
#include <gtest/gtest.h>

#include <cmath>

#include "../../support/scratch_directory.h"
#include "island_fixture.h"
#include "platform/io/kept_file.h"

namespace dinosim::terrain_test {
namespace {

float Water() {
    return SharedIsland().waterAltitude;
}
const TerrainData& Data() {
    return *SharedIsland().terrain;
}

// Exact equality is the point: the shared island was made from the same seed and options, so a
// second run must match it in heights, trees and grass.
TEST(IslandGenerator, SameSeedSameWorldOtherSeedOtherWorld) {
    const IslandWorld again = IslandGenerator::Generate(kSeed, LightIsland());
    EXPECT_EQ(*again.terrain->heightBuffer(), *Data().heightBuffer());
    // This has to stop the test, since the loop below indexes both lists with the same i and would
    // read past the end of a shorter one.
    ASSERT_EQ(again.terrain->treeInstances().size(), Data().treeInstances().size());
    for (std::size_t i = 0; i < Data().treeInstances().size(); ++i) {
        EXPECT_EQ(again.terrain->treeInstances()[i].position, Data().treeInstances()[i].position);
    }
    // A patch of n by n cells from (0, 0) takes in the whole of layer 0, so one comparison covers
    // every cell.
    const int n = Data().detailResolution();
    EXPECT_EQ(again.terrain->GetDetailLayer(0, 0, n, n, 0), Data().GetDetailLayer(0, 0, n, n, 0));

    const IslandWorld other = IslandGenerator::Generate(kSeed + 1, LightIsland());
    EXPECT_NE(*other.terrain->heightBuffer(), *Data().heightBuffer());
}

// Where files are kept, a later island of the same seed and options reads its heights back:
// the same world, to the bit; other options make their own.
TEST(IslandGenerator, KeptHeightsGiveTheSameWorld) {
    test::ScratchDirectory dir;
    SetKeptFilesDirectory(dir.Path());
    const IslandWorld first = IslandGenerator::Generate(kSeed, LightIsland());
    // One run leaves one kept file, which the next run with equal arguments can read back.
    EXPECT_EQ(dir.NamesStartingWith("island-").size(), 1u);
    const IslandWorld again = IslandGenerator::Generate(kSeed, LightIsland());
    IslandOptions fewerLakes = LightIsland();
    fewerLakes.lakeCount = 1;
    const IslandWorld other = IslandGenerator::Generate(kSeed, fewerLakes);
    // Reset before the comparisons, so later tests don't keep files in the scratch directory.
    // Nothing between the two calls is an ASSERT, so a failed check can't return early and leave
    // it set.
    SetKeptFilesDirectory({});
    EXPECT_EQ(*first.terrain->heightBuffer(), *Data().heightBuffer());
    EXPECT_EQ(*again.terrain->heightBuffer(), *Data().heightBuffer());
    EXPECT_EQ(again.terrain->treeInstances().size(), Data().treeInstances().size());
    // Three runs but two files: the first two share one, and the run with a single lake adds its
    // own.
    EXPECT_EQ(dir.NamesStartingWith("island-").size(), 2u);
    EXPECT_NE(*other.terrain->heightBuffer(), *Data().heightBuffer());
}

TEST(IslandGenerator, IslandOfAboutAKilometreInASea) {
    const IslandWorld& world = SharedIsland();
    EXPECT_FLOAT_EQ(world.waterAltitude, 55);
    EXPECT_FLOAT_EQ(Data().size().x, 1024);
    EXPECT_EQ(Data().heightmapResolution(), 257);
    const int r = Data().heightmapResolution();
    int land = 0;
    for (int i = 0; i < r; ++i) {
        // Every edge sample is sea.
        for (const float h : {Data().GetHeight(i, 0), Data().GetHeight(i, r - 1),
                              Data().GetHeight(0, i), Data().GetHeight(r - 1, i)})
            EXPECT_LT(h, Water() - 5);
        // The comparison adds 0 or 1. With 257 x 257 = 66049 samples, the bounds below ask for
        // roughly 13,200 to 39,600 samples of land.
        for (int j = 0; j < r; ++j) land += Data().GetHeight(i, j) > Water();
    }
    const float landShare = float(land) / float(r * r);
    EXPECT_GT(landShare, 0.2f);
    EXPECT_LT(landShare, 0.6f);
    // The sea is one trigger volume spanning the area below the water altitude; each lake has
    // its own over its basin, at its own surface.
    ASSERT_EQ(world.waterBodies.size(), 1u + world.lakes.size());
    // Body 0 is the sea, so lake body i belongs to basin i - 1, and lake names count from 1. The
    // ASSERT on the sizes keeps both indices in range.
    for (std::size_t i = 1; i < world.waterBodies.size(); ++i) {
        const WaterBody& lake = world.waterBodies[i];
        const Lake& basin = world.lakes[i - 1];
        EXPECT_EQ(lake.name, "Lake " + std::to_string(i));
        EXPECT_FLOAT_EQ(lake.surfaceHeight, 55);
        // The volume has to start below the basin floor, or the deepest water would lie outside
        // its trigger.
        EXPECT_LT(lake.min.y, basin.floorHeight);
        EXPECT_NEAR((lake.min.x + lake.max.x) / 2, basin.centre.x, 1e-3);
    }
    EXPECT_FLOAT_EQ(world.waterBodies[0].max.y, 55);
    EXPECT_FLOAT_EQ(world.waterBodies[0].surfaceHeight, 55);
    EXPECT_LE(world.waterBodies[0].min.x, world.terrainPosition.x);
}

TEST(IslandGenerator, ShoresAreShallowAndSomeSlopesSteep) {
    const int r = Data().heightmapResolution();
    int shallow = 0, steep = 0, coastSteps = 0, coastShallow = 0;
    for (int z = 0; z < r; ++z) {
        for (int x = 0; x < r; ++x) {
            const float h = Data().GetHeight(x, z);
            // With the water at 55 this counts heights from 54 up to, but not including, 55.
            shallow += h < Water() && h >= Water() - 1;
            // Steepness is asked for at normalized coordinates: dividing by r - 1 takes sample 0
            // to 0 and sample 256 to 1.
            steep += Data().GetSteepness(x / float(r - 1), z / float(r - 1)) > 45;
            // Wherever land meets water along X, the water next to it is shallow.
            if (x + 1 < r && (h > Water()) != (Data().GetHeight(x + 1, z) > Water())) {
                ++coastSteps;
                // One of the two samples is land and the other water, so the lower one is the
                // water side.
                coastShallow += std::min(h, Data().GetHeight(x + 1, z)) >= Water() - 1;
            }
        }
    }
    EXPECT_GT(shallow, 500);  // a broad band, not a line
    EXPECT_GT(steep, 20);
    ASSERT_GT(coastSteps, 100);
    // Integer arithmetic: with 200 coast steps, more than 180 must be shallow.
    EXPECT_GT(coastShallow, coastSteps * 9 / 10);
}

TEST(IslandGenerator, LakesLieInlandBelowTheWaterAltitude) {
    const IslandWorld& world = SharedIsland();
    ASSERT_FALSE(world.lakes.empty());
    const Vec3 origin = world.terrainPosition;
    const Vec3 size = Data().size();
    for (const Lake& lake : world.lakes) {
        EXPECT_LT(lake.floorHeight, Water() - 2);
        // Walking outward from the middle in eight directions always crosses dry land first.
        for (int k = 0; k < 8; ++k) {
            // Steps of a quarter of pi give headings 45 degrees apart.
            const float a = k * 3.14159265f / 4;
            bool dry = false;
            for (float d = 0; d < 600 && !dry; d += 2) {
                const Vec2 p = lake.centre + d * Vec2(std::cos(a), std::sin(a));
                // The lake centre is a Vec2 on the ground plane, so its y is a world Z and is
                // taken against origin.z and size.z.
                const float u = (p.x - origin.x) / size.x, v = (p.y - origin.z) / size.z;
                // Leaving the terrain ends the walk with dry still false, so a basin open to the
                // sea in this direction fails.
                if (u < 0 || u > 1 || v < 0 || v > 1) break;
                dry = Data().GetInterpolatedHeight(u, v) > Water() + 0.5f;
            }
            EXPECT_TRUE(dry) << "lake at " << lake.centre.x << ", " << lake.centre.y;
        }
    }
}

TEST(IslandGenerator, GrassGrowsOnlyOnDryGentleGround) {
    const int n = Data().detailResolution();
    ASSERT_EQ(Data().detailPrototypeCount(), 2);
    int grassy = 0, dryGentle = 0;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // The half moves the sample from the cell's corner to its middle.
            const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            const float h = Data().GetInterpolatedHeight(u, v);
            const float steepness = Data().GetSteepness(u, v);
            const int grass = Data().GetDetailLayer(x, y, 1, 1, IslandGenerator::kGrassLayer)[0];
            const int flowers = Data().GetDetailDensity(x, y, IslandGenerator::kFlowerLayer);
            if (grass > 0 || flowers > 0) {
                EXPECT_GT(h, Water()) << x << ", " << y;
                EXPECT_LT(steepness, 30) << x << ", " << y;
            }
            grassy += grass > 0;
            // Stricter than the limits for growth above: 1 m clear of the water and under 20
            // degrees, against 0 m and 30. Cells near those limits may therefore be bare without
            // lowering the expected share.
            dryGentle += h > Water() + 1 && steepness < 20;
        }
    }
    EXPECT_GT(grassy, dryGentle * 8 / 10);
}

TEST(IslandGenerator, TreesStandInClustersOnDryLand) {
    const auto& trees = Data().treeInstances();
    EXPECT_GT(trees.size(), 200u);
    EXPECT_EQ(Data().treePrototypes().size(), 2u);
    for (const TreeInstance& tree : trees) {
        // Tree positions are fractions of the terrain's size, so x and z serve directly as u and
        // v, and y needs the terrain's height to become metres.
        EXPECT_GT(Data().GetInterpolatedHeight(tree.position.x, tree.position.z), Water() + 1);
        EXPECT_NEAR(tree.position.y * Data().size().y,
                    Data().GetInterpolatedHeight(tree.position.x, tree.position.z), 1e-3f);
        EXPECT_GE(tree.prototypeIndex, 0);
        EXPECT_LT(tree.prototypeIndex, 2);
    }
    // Clustered: most trees have a neighbour within 15 m.
    int near = 0;
    for (const TreeInstance& a : trees) {
        for (const TreeInstance& b : trees) {
            // 1024 is the terrain's width in metres, which turns the fractions into a distance.
            const Vec2 d = Vec2(a.position.x - b.position.x, a.position.z - b.position.z) * 1024.0f;
            // Comparing addresses keeps a tree from being its own neighbour, while two trees on
            // the same spot still count. Squared lengths avoid a root: 15 m is 225.
            if (&a != &b && glm::dot(d, d) < 15 * 15) {
                ++near;
                // Stopping at the first neighbour counts each tree once at most, so near can be
                // compared with the number of trees.
                break;
            }
        }
    }
    EXPECT_GT(near, int(trees.size()) * 9 / 10);
}

}  // namespace
}  // namespace dinosim::terrain_test
