// Ground adaptation for 1,000 visible land creatures of mixed species on the island: each
// creature's GetGroundPos with its legs (ground sampling, flags, tilt and the leg solver), and,
// for comparison, the whole after-animation handler (bone steering first), with the ground
// found on the height field and by rays, leg IK on and off. Every iteration runs one full frame
// first and then has each animator write its pose again (untimed), so each call starts from a
// freshly animated pose, with the bones cold in the cache, as in the game.
//
// Counter `ms` is the time of the 1,000 calls of one frame, `cpu_ms` the processor time the
// thread spent on them (steadier on a shared machine). DINOSIM_BENCH_PASSES=N re-poses and
// times the calls N times per frame and takes the mean. Run:
// build/release/bench_ground_adaptation (or scripts/bench).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "content/species_data.h"
#include "content/template/creature_template.h"
#include "creature/creature.h"
#include "creature/manager.h"
#include "creature/species/species_registry.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/math/math.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/terrain/island_builder.h"
#include "platform/terrain/island_generator.h"
#include "platform/terrain/terrain.h"

namespace dinosim {
namespace {

constexpr int kCreatures = 1000;

struct LandKind {
    std::string name;
    IkType ik;
};

const std::vector<LandKind>& LandSpecies() {
    static const std::vector<LandKind> names = [] {
        std::vector<SpeciesData> species;
        std::string error;
        if (!LoadSpeciesData(DefaultSpeciesPath(), species, error)) Log::Error(error);
        std::vector<LandKind> out;
        for (const SpeciesData& s : species) {
            if (s.canWalk || s.canFly) out.push_back({s.name, s.ikType});
        }
        auto make = [](Node& root, const std::string& name) -> Creature& {
            const SpeciesClass* c = FindSpeciesClass(name);
            return c ? c->addTo(root) : root.AddComponent<Creature>();
        };
        if (!species.empty() && !Prefabs::Has(species.front().name)) {
            RegisterCreatureTemplates(species, make);
        }
        return out;
    }();
    return names;
}

// A creature with its legs as its species passes them to GetGroundPos.
struct Walker {
    Creature* creature;
    IkType ik;
    Node* bones[12];  // RLeg1..3, LLeg1..3, RArm1..3, LArm1..3

    void Ground() const {
        Node* const* b = bones;
        creature->GetGroundPos(ik, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9],
                               b[10], b[11]);
    }
};

struct World {
    Engine engine;
    Manager* manager = nullptr;
    std::vector<Walker> creatures;

    World(bool useRaycast, bool useIK) {
        Log::SetMinimumLevel(LogLevel::Error);
        PhysicsWorld::Ensure(engine);
        AnimationSystem::Ensure(engine);
        AudioSystem::Ensure(engine, AudioBackendKind::Null);
        engine.AddModule(std::make_unique<RenderSystem>());
        const IslandWorld island = IslandGenerator::Generate(20240611);
        const IslandNodes nodes = BuildIsland(engine.activeScene(), island);
        Node& camera = engine.activeScene().CreateNode("Main Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<Camera>();
        manager = &camera.AddComponent<Manager>();
        manager->realtimeGame = true;
        manager->useRaycast = useRaycast;
        manager->useIK = useIK;
        manager->waterAlt = island.waterAltitude;

        const std::vector<LandKind>& species = LandSpecies();
        const Terrain& terrain = *nodes.terrain;
        for (float x = -400; x <= 400 && static_cast<int>(creatures.size()) < kCreatures; x += 8) {
            for (float z = -400; z <= 400 && static_cast<int>(creatures.size()) < kCreatures;
                 z += 8) {
                Vec3 p(x, 0, z);
                p.y = terrain.SampleHeight(p);
                if (p.y < island.waterAltitude + 1) continue;
                const LandKind& kind = species[creatures.size() % species.size()];
                Node* root =
                    Prefabs::Instantiate(kind.name, engine.activeScene(), p + Vec3(0, 0.1f, 0),
                                         Euler(0, 37.0f * creatures.size(), 0));
                if (!root) continue;
                Creature* c = root->GetComponent<Creature>();
                c->useAI = false;
                const bool biped = kind.ik == IkType::SmBiped || kind.ik == IkType::LgBiped;
                const char* names[] = {"Right_Hips", "Right_Leg",  "Right_Foot0", "Left_Hips",
                                       "Left_Leg",   "Left_Foot0", "Right_Arm0",  "Right_Arm1",
                                       "Right_Hand", "Left_Arm0",  "Left_Arm1",   "Left_Hand"};
                Walker walker{c, kind.ik, {}};
                for (int i = 0; i < 12; ++i) {
                    walker.bones[i] = biped && i >= 6 ? nullptr : root->FindDeep(names[i]);
                }
                creatures.push_back(walker);
            }
        }
        camera.SetPosition({0, 400, -600});
        camera.LookAt({0, 0, 0});
        for (int i = 0; i < 20; ++i) engine.RunFrame(0.02);  // settle on the ground
    }
};

// The thread's own processor time: on a shared machine it leaves out the time other
// processes held the core.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

template <bool kWholeHandler>
void Run(benchmark::State& state) {
    World w(state.range(0) != 0, state.range(1) != 0);
    using Clock = std::chrono::steady_clock;
    double total = 0, totalCpu = 0;
    const char* passesText = std::getenv("DINOSIM_BENCH_PASSES");
    const int passes = passesText ? std::max(1, std::atoi(passesText)) : 1;
    for (auto _ : state) {
        w.engine.RunFrame(0.02);
        double seconds = 0, cpuSeconds = 0;
        for (int pass = 0; pass < passes; ++pass) {
            for (const Walker& c : w.creatures) {
                c.creature->isVisible = true;  // the solver's worst case
                if (Animator* animator = c.creature->anm.Get()) animator->Update(0);
            }
            const auto start = Clock::now();
            const double cpuStart = ThreadCpuSeconds();
            for (const Walker& c : w.creatures) {
                if (kWholeHandler) {
                    c.creature->LateUpdate();
                } else {
                    c.Ground();
                }
            }
            cpuSeconds += ThreadCpuSeconds() - cpuStart;
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        seconds /= passes;
        state.SetIterationTime(seconds);
        total += seconds;
        totalCpu += cpuSeconds / passes;
    }
    state.counters["creatures"] = static_cast<double>(w.creatures.size());
    state.counters["ms"] = 1e3 * total / static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = 1e3 * totalCpu / static_cast<double>(state.iterations());
}

void BM_GroundAdaptation(benchmark::State& state) {
    Run<false>(state);
}
void BM_AfterAnimation(benchmark::State& state) {
    Run<true>(state);
}

#define GROUND_CASES(bm)                \
    BENCHMARK(bm)                       \
        ->ArgNames({"rays", "ik"})      \
        ->Args({0, 1})                  \
        ->Args({1, 1})                  \
        ->Args({0, 0})                  \
        ->Args({1, 0})                  \
        ->UseManualTime()               \
        ->Unit(benchmark::kMillisecond) \
        ->Iterations(30)
GROUND_CASES(BM_GroundAdaptation);
GROUND_CASES(BM_AfterAnimation);

}  // namespace
}  // namespace dinosim
