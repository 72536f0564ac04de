// Ground height under a point, two ways, on the generated island with its trees and water:
// the terrain's bilinear SampleHeight against a downward ray cast onto the terrain's collider.
// Game code asks this many times per creature per step, so sampling must stay far cheaper.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/terrain/island_builder.h"
#include "platform/terrain/terrain.h"

namespace dinosim {
namespace {

const IslandWorld& Island() {
    static const IslandWorld world = IslandGenerator::Generate(7);
    return world;
}

std::vector<Vec3> Points() {
    RandomSource random(99);
    std::vector<Vec3> points(4096);
    for (Vec3& p : points)
        p = Vec3(random.Range(-500.0f, 500.0f), 0, random.Range(-500.0f, 500.0f));
    return points;
}

void BM_TerrainSampleHeight(benchmark::State& state) {
    Engine engine;
    const IslandNodes island = BuildIsland(engine.activeScene(), Island());
    const Terrain& terrain = *island.terrain;
    const std::vector<Vec3> points = Points();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(terrain.SampleHeight(points[i++ & 4095]));
    state.SetItemsProcessed(state.iterations());
}

void BM_TerrainDownwardRaycast(benchmark::State& state) {
    Engine engine;
    BuildIsland(engine.activeScene(), Island());
    PhysicsWorld& world = *engine.GetModule<PhysicsWorld>();
    engine.RunFrame(0.02);
    const std::vector<Vec3> points = Points();
    const LayerMask ground = LayerMask::Of(Layers::kDefault);
    std::size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const Vec3& p = points[i++ & 4095];
        benchmark::DoNotOptimize(
            world.Raycast(Vec3(p.x, 300, p.z), Vec3(0, -1, 0), hit, 400, ground));
        benchmark::DoNotOptimize(hit.point.y);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_TerrainSampleHeight);
BENCHMARK(BM_TerrainDownwardRaycast);

}  // namespace
}  // namespace dinosim
