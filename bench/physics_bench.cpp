// Step cost of the physics world on the generated island: 1,000 creature-sized capsule bodies
// (rotation frozen, as creatures are) resting on the terrain, and the same bodies walking with
// velocities set every step, as the creature code does. The bare island (trees, water, no
// bodies) is the baseline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/terrain/island_builder.h"
#include "platform/terrain/terrain.h"

namespace dinosim {
namespace {

// Generated on the first call and kept for the whole process, so every Herd builds its scene from
// the same heights and the timed loops never include generation.
const IslandWorld& Island() {
    static const IslandWorld world = IslandGenerator::Generate(7);
    return world;
}

// The engine must stay declared before the island, whose initialiser already uses the engine's
// active scene. The body pointers refer to components of nodes in that scene, so they are good
// only while the Herd lives.
struct Herd {
    Engine engine;
    IslandNodes island = BuildIsland(engine.activeScene(), Island());
    std::vector<Rigidbody*> bodies;

    // The count is an upper limit: the grid offers 115 by 115 spots, and those under 1 above the
    // water or steeper than 25 are skipped.
    explicit Herd(std::size_t count) {
        const Terrain& terrain = *island.terrain;
        const float water = Island().waterAltitude;
        for (float x = -400; x <= 400 && bodies.size() < count; x += 7) {
            for (float z = -400; z <= 400 && bodies.size() < count; z += 7) {
                const Vec3 p(x, 0, z);
                const float ground = terrain.SampleHeight(p);
                if (ground < water + 1 || terrain.SampleSteepness(p) > 25) continue;
                Node& node = engine.activeScene().CreateNode("creature");
                node.SetPosition(Vec3(x, ground + 1.2f, z));
                auto& capsule = node.AddComponent<CapsuleCollider>();
                capsule.SetRadius(0.4f);
                capsule.SetHeight(1.8f);
                auto& body = node.AddComponent<Rigidbody>();
                body.SetMass(80);
                body.SetFreezeRotation(true);
                bodies.push_back(&body);
            }
        }
        // 150 frames of 0.02 make 3 simulated seconds, spent before timing starts so the drop onto
        // the terrain is not measured.
        for (int i = 0; i < 150; ++i) engine.RunFrame(0.02);  // land and settle
    }

    int Sleeping() const {
        int n = 0;
        for (const Rigidbody* b : bodies) n += b->IsSleeping();
        return n;
    }
};

void BM_IslandStepNoBodies(benchmark::State& state) {
    // With a count of 0 the grid loops end at once, but the settling frames still run.
    Herd herd(0);
    for (auto _ : state) herd.engine.RunFrame(0.02);
}

void BM_IslandStepRestingBodies(benchmark::State& state) {
    Herd herd(std::size_t(state.range(0)));
    for (auto _ : state) herd.engine.RunFrame(0.02);
    state.counters["bodies"] = double(herd.bodies.size());
    state.counters["asleep"] = herd.Sleeping();
}

void BM_IslandStepMovingBodies(benchmark::State& state) {
    Herd herd(std::size_t(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (std::size_t i = 0; i < herd.bodies.size(); ++i) {
            Rigidbody& body = *herd.bodies[i];
            // Neighbours in the list head 0.7 radians apart and each turns 0.01 per step: body 10
            // at step 100 heads 7 + 1 = 8 radians.
            const float heading = float(i) * 0.7f + float(step) * 0.01f;
            const Vec3 v = body.velocity();
            // The horizontal speed is always 3, while keeping v.y leaves falling and ground
            // contact to the physics.
            body.SetVelocity(Vec3(3 * std::sin(heading), v.y, 3 * std::cos(heading)));
        }
        herd.engine.RunFrame(0.02);
    }
    state.counters["bodies"] = double(herd.bodies.size());
    // Counted once after the loop, so it shows the final state, not an average.
    state.counters["asleep"] = herd.Sleeping();
}

BENCHMARK(BM_IslandStepNoBodies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IslandStepRestingBodies)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IslandStepMovingBodies)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dinosim
