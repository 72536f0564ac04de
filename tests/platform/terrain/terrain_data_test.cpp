// Terrain sampling against analytic height fields, and the detail grid.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/math/scalar.h"
#include "platform/terrain/terrain.h"
#include "platform/terrain/terrain_data.h"

namespace dinosim {
namespace {

// Fills a terrain of `resolution` samples over `size` from h(x, z) in local metres.
template <class F>
std::shared_ptr<TerrainData> MakeTerrain(int resolution, Vec3 size, F&& h) {
    auto data = std::make_shared<TerrainData>(resolution, size);
    // The second component of the cell size is the step along Z. For example, 33 samples over 64 m
    // have 32 gaps of 2 m.
    const Vec2 cell = data->cellSize();
    for (int z = 0; z < resolution; ++z)
        for (int x = 0; x < resolution; ++x) data->SetHeight(x, z, h(x * cell.x, z * cell.y));
    return data;
}

TEST(TerrainData, TiltedPlaneHeightNormalAndSteepnessAreExact) {
    // h = 10 + 0.25 x − 0.5 z over 64 × 128 m, placed at (100, 7, −50).
    const auto plane = [](float x, float z) { return 80 + 0.25f * x - 0.5f * z; };
    Engine engine;
    Node& node = engine.activeScene().CreateNode("Terrain");
    node.SetPosition({100, 7, -50});
    Terrain& terrain = node.AddComponent<Terrain>();
    // The plane runs from 16 at (0, 128) to 96 at (64, 0), inside the terrain's 0 to 200, so
    // clamping can't bend it.
    terrain.SetTerrainData(MakeTerrain(33, {64, 200, 128}, plane));
    EXPECT_EQ(Terrain::Active(), &terrain);

    // A surface y = a x + b z has the normal (-a, 1, -b); here a is 0.25 and b is -0.5.
    const Vec3 normal = glm::normalize(Vec3(-0.25f, 1, 0.5f));
    // The angle comes from the length of the gradient: sqrt(0.3125) is about 0.559, or roughly
    // 29.2 degrees.
    const float steepness = std::atan(std::sqrt(0.25f * 0.25f + 0.5f * 0.5f)) * Rad2Deg;
    const Vec2 points[] = {{0, 0}, {1.3f, 2.7f}, {31.9f, 64.2f}, {63.99f, 127.5f}, {17, 99.1f}};
    for (const Vec2& p : points) {
        SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y);
        // World queries take the node's position into account, so the local point is shifted by
        // (100, -50) and the expected height raised by 7. The y of the query doesn't matter.
        const Vec3 world(100 + p.x, 0, -50 + p.y);
        EXPECT_NEAR(terrain.SampleHeight(world), 7 + plane(p.x, p.y), 1e-3f);
        const Vec3 n = terrain.SampleNormal(world);
        EXPECT_NEAR(glm::distance(n, normal), 0, 1e-5f);
        EXPECT_NEAR(terrain.SampleSteepness(world), steepness, 1e-3f);
    }
    // Off the terrain the edge holds.
    EXPECT_NEAR(terrain.SampleHeight({90, 0, -60}), 7 + plane(0, 0), 1e-3f);
    // Past the far corner the height stays that of local (64, 128): 80 + 16 - 64 = 32, plus 7 for
    // the node.
    EXPECT_NEAR(terrain.SampleHeight({500, 0, 500}), 7 + plane(64, 128), 1e-3f);
}

TEST(TerrainData, ParaboloidMatchesAtSamplesAndItsNormalEverywhereInside) {
    // h = 20 + k ((x − 32)² + (z − 32)²) on a 2 m grid.
    constexpr float k = 0.01f;
    const auto bowl = [](float x, float z) {
        return 20 + k * ((x - 32) * (x - 32) + (z - 32) * (z - 32));
    };
    const auto data = MakeTerrain(33, {64, 100, 64}, bowl);
    // Sample x lies at u = x / 32 and at 2 x metres. On a sample there is nothing to interpolate,
    // so only rounding may separate the two values.
    for (int z = 0; z < 33; z += 4) {
        for (int x = 0; x < 33; x += 4)
            EXPECT_NEAR(data->GetInterpolatedHeight(x / 32.0f, z / 32.0f), bowl(2 * x, 2 * z),
                        1e-4f);
    }
    // Between samples bilinear interpolation overshoots by at most k·(cell² / 4) per axis.
    const float bound = 2 * k * 4 / 4;
    // The uneven steps make the points fall at different places within the cells instead of
    // repeating one offset.
    for (float u = 0.013f; u < 1; u += 0.097f) {
        for (float v = 0.021f; v < 1; v += 0.089f) {
            const float x = 64 * u, z = 64 * v;
            const float h = data->GetInterpolatedHeight(u, v);
            EXPECT_GE(h, bowl(x, z) - 1e-4f);
            EXPECT_LE(h, bowl(x, z) + bound + 1e-4f);
            // One cell is 1/32 of the width. Heights are checked right up to the edge, normals
            // only at least one cell in from it.
            if (u > 1.0f / 32 && u < 31.0f / 32 && v > 1.0f / 32 && v < 31.0f / 32) {
                // The slope along X is 2k (x - 32), negated for the normal: at x = 48 that gives
                // -0.32.
                const Vec3 expected = glm::normalize(Vec3(-2 * k * (x - 32), 1, -2 * k * (z - 32)));
                EXPECT_NEAR(glm::distance(data->GetInterpolatedNormal(u, v), expected), 0, 1e-5f);
            }
        }
    }
    // The middle is the bottom of the bowl, where both slopes vanish.
    EXPECT_NEAR(data->GetSteepness(0.5f, 0.5f), 0, 1e-3f);
}

TEST(TerrainData, HeightAndNormalAtOnceAreTheOneByOneValuesToTheBit) {
    // Rough ground on a non-square grid, sampled inside, on the edges' cells and off the grid.
    const auto rough = [](float x, float z) {
        return 30 + 4 * std::sin(0.7f * x) * std::cos(0.45f * z) + 0.05f * x;
    };
    // 16 gaps over 48 m and 30 m make cells of 3 m by 1.875 m, so mixing up the two axes would
    // change the result.
    const auto data = MakeTerrain(17, {48, 80, 30}, rough);
    for (float u = -0.1f; u <= 1.1f; u += 0.0371f) {
        for (float v = -0.1f; v <= 1.1f; v += 0.0419f) {
            float height = 0;
            Vec3 normal(0);
            data->GetInterpolatedHeightAndNormal(u, v, height, normal);
            const Vec3 expected = data->GetInterpolatedNormal(u, v);
            // No tolerance here: the combined call must give the same values as the two separate
            // ones, so callers can swap one for the other.
            ASSERT_EQ(height, data->GetInterpolatedHeight(u, v)) << u << ", " << v;
            ASSERT_TRUE(normal.x == expected.x && normal.y == expected.y && normal.z == expected.z)
                << u << ", " << v;
        }
    }
}

TEST(TerrainData, HeightsAreClampedAndAWrongCountIsRefused) {
    TerrainData data(3, {10, 50, 10});
    data.SetHeight(1, 1, 80);
    EXPECT_FLOAT_EQ(data.GetHeight(1, 1), 50);
    data.SetHeight(0, 0, -5);
    EXPECT_FLOAT_EQ(data.GetHeight(0, 0), 0);
    EXPECT_FLOAT_EQ(data.GetHeight(-4, 99), data.GetHeight(0, 2));  // indices clamp
    // The capture must exist before the refused call, or its error would go unrecorded.
    ScopedLogCapture log;
    // Three samples a side need 9 heights. The refusal leaves the old ones alone: the middle is
    // still 50 below, not 1.
    EXPECT_FALSE(data.SetHeights(std::vector<float>(8, 1.0f)));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "expected 9 heights, got 8"));
    EXPECT_FLOAT_EQ(data.GetHeight(1, 1), 50);
}

TEST(TerrainData, DetailLayersReadPatchesOfOneLayer) {
    TerrainData data(17, {64, 50, 64});
    data.SetDetailPrototypes({{"Grass"}, {"Flowers"}});
    data.SetDetailResolution(8);
    EXPECT_EQ(data.detailPrototypeCount(), 2);
    EXPECT_EQ(data.detailResolution(), 8);
    // Six values at a width of 3 make two rows starting at cell (2, 3), so cell (3, 4) is the
    // second of the second row and holds 5.
    data.SetDetailLayer(2, 3, 0, {1, 2, 3, 4, 5, 6}, 3);  // rows y = 3 and 4
    data.SetDetailDensity(7, 7, 1, 300);

    EXPECT_EQ(data.GetDetailLayer(3, 4, 1, 1, 0), std::vector<int>{5});
    EXPECT_EQ(data.GetDetailLayer(2, 3, 3, 2, 0), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(data.GetDetailLayer(3, 4, 1, 1, 1), std::vector<int>{0});  // other layer
    EXPECT_EQ(data.GetDetailDensity(7, 7, 1), 255);                      // clamped
    // A patch over the edge reads 0 outside.
    EXPECT_EQ(data.GetDetailLayer(7, 6, 2, 2, 1), (std::vector<int>{0, 0, 255, 0}));

    ScopedLogCapture log;
    // An unknown layer logs an error and still returns a patch of the asked size, filled with
    // zeros; a negative width gives an empty one.
    EXPECT_EQ(data.GetDetailLayer(0, 0, 1, 1, 5), std::vector<int>{0});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no detail layer 5"));
    EXPECT_TRUE(data.GetDetailLayer(0, 0, -1, 1, 0).empty());
}

// A painter runs once, when the densities are first wanted, and paints from the heights as they
// stood when it was set; changing the grid drops it with the densities.
TEST(TerrainData, DetailPainterRunsOnceOnFirstUseWithTheHeightsItWasGiven) {
    // With 17 samples and 4 detail cells a side, cell (x, y) starts at sample (4x, 4y), the one
    // the painter reads. Prototypes and resolution are set before the painter because changing
    // either drops it.
    TerrainData data(17, {64, 50, 64});
    data.SetDetailPrototypes({{"Grass"}});
    data.SetDetailResolution(4);
    int runs = 0;
    // Marks each cell with the terrain's height at its first sample when painting.
    const auto painter = [&runs](TerrainData& d) {
        ++runs;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) d.SetDetailDensity(x, y, 0, int(d.GetHeight(x * 4, y * 4)));
    };
    data.SetDetailPainter(painter);
    EXPECT_EQ(runs, 0);
    data.SetHeight(0, 0, 7);  // the painter sees the heights from before the change
    EXPECT_EQ(runs, 1);
    // The painter ran inside SetHeight, before the 7 was stored, so it painted the earlier height
    // of 0.
    EXPECT_EQ(data.GetDetailDensity(0, 0, 0), 0);
    EXPECT_EQ(runs, 1);

    const struct {
        const char* what;
        std::function<void(TerrainData&)> use;
        int runs;
        int density;  // of cell (0, 0) afterwards
    } uses[] = {
        {"read", [](TerrainData& d) { d.GetDetailDensity(3, 3, 0); }, 1, 7},
        {"patch read", [](TerrainData& d) { d.GetDetailLayer(0, 0, 2, 2, 0); }, 1, 7},
        {"write", [](TerrainData& d) { d.SetDetailDensity(1, 1, 0, 3); }, 1, 7},
        {"new resolution", [](TerrainData& d) { d.SetDetailResolution(4); }, 0, 0},
        {"new prototypes", [](TerrainData& d) { d.SetDetailPrototypes({{"Moss"}}); }, 0, 0},
    };
    // Each row gets a fresh terrain, since a painter that has already run would hide what the next
    // use does. The height goes in before the painter is set, so that SetHeight doesn't trigger it
    // and cell (0, 0) is painted 7.
    for (const auto& u : uses) {
        TerrainData fresh(17, {64, 50, 64});
        fresh.SetDetailPrototypes({{"Grass"}});
        fresh.SetDetailResolution(4);
        fresh.SetHeight(0, 0, 7);
        runs = 0;
        fresh.SetDetailPainter(painter);
        u.use(fresh);
        // Checked before the density is read, because that read could itself start a waiting
        // painter. The painter writes through SetDetailDensity, so a count of 1 also shows that
        // its own writes don't start it again.
        EXPECT_EQ(runs, u.runs) << u.what;
        EXPECT_EQ(fresh.GetDetailDensity(0, 0, 0), u.density) << u.what;
        EXPECT_EQ(runs, u.runs) << u.what;  // never twice
    }
}

TEST(TerrainData, WorldPositionsMapToDetailCells) {
    Engine engine;
    Node& node = engine.activeScene().CreateNode("Terrain");
    node.SetPosition({-32, 0, -32});
    Terrain& terrain = node.AddComponent<Terrain>();
    auto data = std::make_shared<TerrainData>(17, Vec3(64, 50, 64));
    data->SetDetailPrototypes({{"Grass"}});
    data->SetDetailResolution(16);  // 4 m cells
    terrain.SetTerrainData(data);
    // Starting at -1 means that a cell of 0 must have been written by the call.
    int x = -1, y = -1;
    ASSERT_TRUE(terrain.WorldToDetailCell({-32, 0, -32}, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // 1 m is 33 m from the low edge, 33 / 4 = 8.25, cell 8; -0.5 m is 31.5 m from it, 7.875, cell
    // 7.
    ASSERT_TRUE(terrain.WorldToDetailCell({1, 0, -0.5f}, x, y));
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 7);
    // The far edge would come out as 64 / 4 = 16, one past the last cell, but counts as cell 15.
    // Beyond the edge, at 40, the call fails.
    ASSERT_TRUE(terrain.WorldToDetailCell({32, 0, 32}, x, y));
    EXPECT_EQ(x, 15);
    EXPECT_FALSE(terrain.WorldToDetailCell({40, 0, 0}, x, y));
}

}  // namespace
}  // namespace dinosim
