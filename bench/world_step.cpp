// The whole world step with creatures on the island: how much one physics step and one frame
// cost with 10, 100 and 1,000 active creatures of mixed species driven through their gaits (the
// parade's director), and with 10,000 far, unseen ones that sleep; where the time goes, stage
// by stage; and, in the same run, what Bullet alone takes to step the same bodies and shapes
// from the same state, plain and with the engine's own contact algorithms (the ratios of the
// step to these are the engine's overhead over Bullet, and over the same narrow phase). The
// build benchmarks time instantiating 1,000 and 2,000 creatures and the first frame after it:
// both should grow linearly.
//
// Counters are per iteration (one fixed step and one frame) in milliseconds unless named
// otherwise. Run: build/release/bench_world_step (or scripts/bench). DINOSIM_BENCH_BARE=0 leaves
// the bare Bullet worlds out, so a profile of the run shows the game's step alone.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <malloc.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "content/species_data.h"
#include "content/template/creature_template.h"
#include "creature/creature.h"
#include "creature/manager.h"
#include "creature/species/species_registry.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/math/math.h"
#include "platform/physics/box_capsule_contact.h"
#include "platform/physics/capsule_contact.h"
#include "platform/physics/compound_contact.h"
#include "platform/physics/compound_single_contact.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/step_pair_cache.h"
#include "platform/physics/terrain_contact.h"
#include "platform/physics/trigger_overlap.h"
#include "platform/physics/zone_dispatcher.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/terrain/island_builder.h"
#include "platform/terrain/island_generator.h"
#include "platform/terrain/terrain.h"
#include "scenes/parade/parade_director.h"

namespace dinosim {
namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr std::uint64_t kIslandSeed = 20240611;  // the parade's island
constexpr float kActiveSpacing = 7;              // metres between active creatures
constexpr float kInactiveSpacing = 6;
// Steps measured per case: a fixed count, so every case covers the same few seconds of the
// gaits (the director keeps creatures near their spots only over a cycle or so).
constexpr int kMeasuredSteps = 300;

const IslandWorld& Island() {
    static const IslandWorld world = IslandGenerator::Generate(kIslandSeed);
    return world;
}

// Land species (walkers and flyers): they stand on the island's ground.
const std::vector<std::string>& LandSpecies() {
    static const std::vector<std::string> names = [] {
        std::vector<SpeciesData> species;
        std::string error;
        if (!LoadSpeciesData(DefaultSpeciesPath(), species, error)) Log::Error(error);
        std::vector<std::string> out;
        for (const SpeciesData& s : species) {
            if (s.canWalk || s.canFly) out.push_back(s.name);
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

// The camera stands in the island's middle looking north and a little down: active creatures
// stand in its view (or near it), the inactive ones behind it, far away.
const Vec3 kCameraAt(0, 0, -60);
const Vec3 kLookNorth = glm::normalize(Vec3(0, -0.25f, 1));

struct Spots {
    std::vector<Vec3> active, inactive;
};

Spots FindSpots(const Terrain& terrain, float water) {
    Spots spots;
    const Vec3 eye = kCameraAt;
    auto grid = [&](float spacing, auto&& take) {
        for (float x = -500; x <= 500; x += spacing) {
            for (float z = -500; z <= 500; z += spacing) {
                Vec3 p(x, 0, z);
                p.y = terrain.SampleHeight(p);
                take(p);
            }
        }
    };
    grid(kActiveSpacing, [&](const Vec3& p) {
        const Vec2 d(p.x - eye.x, p.z - eye.z);
        const float along = d.y, across = std::abs(d.x);
        const bool inView = along > 10 && across < along * 0.8f;
        if (inView && p.y > water + 1 && terrain.SampleSteepness(p) < 25) spots.active.push_back(p);
    });
    grid(kInactiveSpacing, [&](const Vec3& p) {
        const Vec2 d(p.x - eye.x, p.z - eye.z);
        if (d.y < -0.3f * glm::length(d) && glm::length(d) > 150) spots.inactive.push_back(p);
    });
    auto byDistance = [&](const Vec3& a, const Vec3& b) {
        return glm::distance(Vec2(a.x, a.z), Vec2(eye.x, eye.z)) <
               glm::distance(Vec2(b.x, b.z), Vec2(eye.x, eye.z));
    };
    std::stable_sort(spots.active.begin(), spots.active.end(), byDistance);
    return spots;
}

// An engine with the game's modules (headless) and the island: the scene a run starts from.
struct World {
    Engine engine;
    IslandNodes island;
    Manager* manager = nullptr;
    ParadeDirector* director = nullptr;
    Spots spots;
    std::vector<Creature*> creatures;
    std::size_t nextSpecies = 0;

    World() {
        PhysicsWorld::Ensure(engine);
        AnimationSystem::Ensure(engine);
        AudioSystem::Ensure(engine, AudioBackendKind::Null);
        engine.AddModule(std::make_unique<RenderSystem>());
        Scene& scene = engine.activeScene();
        island = BuildIsland(scene, Island());
        Terrain& terrain = *island.terrain;
        Node& camera = scene.CreateNode("Main Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<Camera>();
        camera.AddComponent<AudioListener>();
        manager = &camera.AddComponent<Manager>();
        manager->waterAlt = Island().waterAltitude;
        manager->useManager = false;  // the camera stays where the benchmark puts it
        Vec3 eye = kCameraAt;
        eye.y = terrain.SampleHeight(eye) + 40;
        camera.SetPosition(eye);
        camera.SetRotation(LookRotation(kLookNorth));
        director = &scene.CreateNode("Parade").AddComponent<ParadeDirector>();
        spots = FindSpots(terrain, Island().waterAltitude);
    }

    Creature* Spawn(const Vec3& ground, bool driven) {
        const auto& species = LandSpecies();
        const std::string& name = species[nextSpecies++ % species.size()];
        const float heading = 37.0f * float(creatures.size());
        Node* root = Prefabs::Instantiate(name, engine.activeScene(), ground + Vec3(0, 0.5f, 0),
                                          Euler(0, heading, 0));
        Creature* creature = root ? root->GetComponent<Creature>() : nullptr;
        if (!creature) return nullptr;
        creature->useAI = true;
        if (driven) director->Add(*creature);
        creatures.push_back(creature);
        return creature;
    }

    // Returns how many of each could be placed.
    void Populate(std::size_t active, std::size_t inactive) {
        for (std::size_t i = 0; i < active && i < spots.active.size(); ++i)
            Spawn(spots.active[i], true);
        // Spread the inactive ones over all their spots, so their density stays the same.
        const std::size_t n = spots.inactive.size();
        for (std::size_t i = 0; i < inactive && n > 0; ++i) {
            Spawn(spots.inactive[(i * 7919) % n], false);
        }
    }

    int ActiveCount() const {
        int n = 0;
        for (const Creature* c : creatures) n += c->isActive;
        return n;
    }
    int VisibleCount() const {
        int n = 0;
        for (const Creature* c : creatures) n += c->isVisible;
        return n;
    }
};

// Every species' shared assets (meshes, skins, clips) are made once per process, before any
// timing: a run pays for them once whatever its size.
void WarmUpTemplates() {
    static const bool done = [] {
        World world;
        for (std::size_t i = 0; i < LandSpecies().size(); ++i)
            world.Spawn(world.spots.active[i], true);
        world.engine.RunFrame(0.02);
        return true;
    }();
    (void)done;
}

// A Bullet world holding the same bodies and shapes as ours (the shapes are shared, so zones
// that follow the animation move in both), with the same solver settings. Before each of its
// steps it takes every object's pose, velocity and sleep state from ours. Three kinds:
// - Plain: Bullet alone, every zone against everything it meets, the terrain included (Bullet's
//   compound child filters are process-wide, so the plain world steps with them cleared).
// - OurZones: Bullet's contact algorithms, but with the engine's compound child filter, so the
//   zones the engine keeps off the terrain stay off it here too.
// - OurContacts: the engine's filter and its own terrain, trigger, capsule and compound
//   contacts, as ours has them: what is left between the two steps is then the engine's own
//   work around Bullet.
class BareBullet {
  public:
    enum class Kind { Plain, OurZones, OurContacts };

    BareBullet(btDiscreteDynamicsWorld& ours, Kind kind)
        : dispatcher_(MakeDispatcher(config_, kind)),
          pairCache_(kind == Kind::OurContacts ? std::make_unique<physics_detail::StepPairCache>()
                                               : std::make_unique<btHashedOverlappingPairCache>()),
          broadphase_(pairCache_.get()),
          world_(dispatcher_.get(), &broadphase_, &solver_, &config_),
          ours_(ours),
          plain_(kind == Kind::Plain) {
        if (auto* zones = dynamic_cast<physics_detail::ZoneDispatcher*>(dispatcher_.get()))
            zones->PlaceAwakeBodiesOf(&world_.getCollisionObjectArray());
        world_.setGravity(ours.getGravity());
        world_.getSolverInfo() = ours.getSolverInfo();
        world_.setForceUpdateAllAabbs(false);
        const btCollisionObjectArray& objects = ours.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) Mirror(*objects[i]);
    }
    ~BareBullet() {
        for (auto& m : mirrors_) {
            if (btRigidBody* b = btRigidBody::upcast(m.copy.get()))
                world_.removeRigidBody(b);
            else
                world_.removeCollisionObject(m.copy.get());
        }
    }

    void CopyState() {
        for (auto& m : mirrors_) {
            btCollisionObject& copy = *m.copy;
            copy.setWorldTransform(m.source->getWorldTransform());
            copy.setInterpolationWorldTransform(m.source->getInterpolationWorldTransform());
            if (copy.getActivationState() != m.source->getActivationState())
                copy.forceActivationState(m.source->getActivationState());
            if (auto* b = btRigidBody::upcast(&copy)) {
                const auto* s = btRigidBody::upcast(m.source);
                b->setLinearVelocity(s->getLinearVelocity());
                b->setAngularVelocity(s->getAngularVelocity());
                b->updateInertiaTensor();
            }
            if (!copy.isStaticObject()) world_.updateSingleAabb(&copy);
        }
    }

    double Step(float dt) {
        const btShapePairCallback child = gCompoundChildShapePairCallback;
        const btShapePairCallback childOfCompound = gCompoundCompoundChildShapePairCallback;
        if (plain_)
            gCompoundChildShapePairCallback = gCompoundCompoundChildShapePairCallback = nullptr;
        const auto start = Clock::now();
        world_.stepSimulation(dt, 0, dt);
        const double seconds = Since(start);
        gCompoundChildShapePairCallback = child;
        gCompoundCompoundChildShapePairCallback = childOfCompound;
        return seconds;
    }

    int PairCount() { return world_.getPairCache()->getNumOverlappingPairs(); }

  private:
    // Bullet's own dispatcher, or for our contacts the engine's, with its algorithms (and the
    // engine's pair cache).
    static std::unique_ptr<btCollisionDispatcher> MakeDispatcher(
        btDefaultCollisionConfiguration& config, Kind kind) {
        if (kind != Kind::OurContacts) return std::make_unique<btCollisionDispatcher>(&config);
        auto dispatcher = std::make_unique<physics_detail::ZoneDispatcher>(&config);
        physics_detail::RegisterTerrainContacts(*dispatcher);
        physics_detail::RegisterTriggerOverlaps(*dispatcher);
        physics_detail::RegisterCapsuleContacts(*dispatcher);
        physics_detail::RegisterBoxCapsuleContacts(*dispatcher);
        physics_detail::RegisterCompoundContacts(*dispatcher);
        physics_detail::RegisterCompoundSingleContacts(*dispatcher);
        return dispatcher;
    }

    struct Mirror_ {
        const btCollisionObject* source;
        std::unique_ptr<btCollisionObject> copy;
    };

    void Mirror(const btCollisionObject& source) {
        std::unique_ptr<btCollisionObject> copy;
        btCollisionShape* shape = const_cast<btCollisionShape*>(source.getCollisionShape());
        if (const auto* body = btRigidBody::upcast(&source)) {
            const float mass = body->getInvMass() > 0 ? 1 / body->getInvMass() : 0;
            const btVector3 inv = body->getInvInertiaDiagLocal();
            const btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                                    inv.z() > 0 ? 1 / inv.z() : 0);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            info.m_startWorldTransform = body->getWorldTransform();
            info.m_friction = body->getFriction();
            info.m_restitution = body->getRestitution();
            auto b = std::make_unique<btRigidBody>(info);
            b->setCollisionFlags(body->getCollisionFlags());
            b->setLinearFactor(body->getLinearFactor());
            b->setAngularFactor(body->getAngularFactor());
            b->setSleepingThresholds(body->getLinearSleepingThreshold(),
                                     body->getAngularSleepingThreshold());
            b->setCcdMotionThreshold(body->getCcdMotionThreshold());
            b->setCcdSweptSphereRadius(body->getCcdSweptSphereRadius());
            b->setFlags(body->getFlags());
            b->setUserPointer(body->getUserPointer());
            const btBroadphaseProxy* proxy = body->getBroadphaseHandle();
            world_.addRigidBody(b.get(), proxy->m_collisionFilterGroup,
                                proxy->m_collisionFilterMask);
            copy = std::move(b);
        } else {
            copy = std::make_unique<btCollisionObject>();
            copy->setCollisionShape(shape);
            copy->setWorldTransform(source.getWorldTransform());
            copy->setCollisionFlags(source.getCollisionFlags());
            copy->setFriction(source.getFriction());
            copy->setRestitution(source.getRestitution());
            copy->setUserPointer(source.getUserPointer());
            const btBroadphaseProxy* proxy = source.getBroadphaseHandle();
            world_.addCollisionObject(copy.get(), proxy->m_collisionFilterGroup,
                                      proxy->m_collisionFilterMask);
        }
        mirrors_.push_back({&source, std::move(copy)});
    }

    btDefaultCollisionConfiguration config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btHashedOverlappingPairCache> pairCache_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btDiscreteDynamicsWorld& ours_;
    bool plain_;
    std::vector<Mirror_> mirrors_;
};

void ReportStages(benchmark::State& state, const FrameProfile& p, double iterations) {
    auto ms = [&](FrameStage s) { return p[s] * 1e3 / iterations; };
    state.counters["scripts"] = ms(FrameStage::Scripts);
    state.counters["pose_sync"] = ms(FrameStage::PoseSync);
    state.counters["bullet"] = ms(FrameStage::Bullet);
    state.counters["contacts"] = ms(FrameStage::Contacts);
    state.counters["update"] = ms(FrameStage::Update);
    state.counters["animation"] = ms(FrameStage::Animation);
    state.counters["posing"] = ms(FrameStage::Posing);
    state.counters["visibility"] = ms(FrameStage::Visibility);
    const double step = ms(FrameStage::Scripts) + ms(FrameStage::PoseSync) +
                        ms(FrameStage::Bullet) + ms(FrameStage::Contacts);
    const double frame = ms(FrameStage::Update) + ms(FrameStage::Animation) +
                         ms(FrameStage::Posing) + ms(FrameStage::Visibility);
    state.counters["step"] = step;
    state.counters["frame"] = frame;
}

// A digest of every creature's root pose as a run ends: two builds that simulate alike give the
// same number (read it in full with --benchmark_format=json), so a change meant to leave the
// game as it was can be checked in the same run that times it.
double PoseDigest(const std::vector<Creature*>& creatures) {
    std::uint64_t h = 1469598103934665603ull;
    for (const Creature* c : creatures) {
        const Vec3 p = c->GetNode().position();
        const Quat q = c->GetNode().rotation();
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) {
            h = (h ^ std::bit_cast<std::uint32_t>(f)) * 1099511628211ull;
        }
    }
    return double(h >> 11);  // 53 bits: exact in a double
}

// One iteration: one fixed step and one frame of the world; beside it (untimed by the
// benchmark, timed by themselves) the bare Bullet steps of the same bodies: plain Bullet with
// every zone, Bullet with the engine's zone filter, and with its contact algorithms too.
bool BareWorldsWanted() {
    const char* bare = std::getenv("DINOSIM_BENCH_BARE");
    return !bare || std::strcmp(bare, "0") != 0;
}

void BM_WorldStep(benchmark::State& state) {
    WarmUpTemplates();
    const auto active = std::size_t(state.range(0));
    const auto inactive = std::size_t(state.range(1));
    World world;
    world.Populate(active, inactive);
    for (int i = 0; i < 50; ++i) world.engine.RunFrame(0.02);  // land, settle, start the gaits
    PhysicsWorld& physics = *PhysicsWorld::Current();
    BareBullet bare(physics.bulletWorld(), BareBullet::Kind::Plain);
    BareBullet bareZones(physics.bulletWorld(), BareBullet::Kind::OurZones);
    BareBullet bareOurs(physics.bulletWorld(), BareBullet::Kind::OurContacts);

    FrameProfile& profile = world.engine.profile();
    profile.enabled = true;
    profile.Reset();
    double bareSeconds = 0, bareZonesSeconds = 0, bareOursSeconds = 0;
    const bool withBare = BareWorldsWanted();
    for (auto _ : state) {
        world.engine.RunFrame(0.02);
        if (!withBare) continue;
        state.PauseTiming();
        bare.CopyState();
        bareSeconds += bare.Step(0.02f);
        bareZones.CopyState();
        bareZonesSeconds += bareZones.Step(0.02f);
        bareOurs.CopyState();
        bareOursSeconds += bareOurs.Step(0.02f);
        state.ResumeTiming();
    }
    profile.enabled = false;
    const double n = double(state.iterations());
    ReportStages(state, profile, n);
    // Broadphase pairs as the run ends: ours drops those of sleeping bodies that touch nowhere.
    state.counters["pairs"] = physics.bulletWorld().getPairCache()->getNumOverlappingPairs();
    state.counters["bare_pairs"] = bare.PairCount();
    const double bareMs = bareSeconds * 1e3 / n;
    state.counters["bare_bullet"] = bareMs;
    const double stepMs = state.counters["step"];
    state.counters["step_vs_bare"] = bareMs > 0 ? stepMs / bareMs : 0;
    // Against Bullet with the same zones kept off the terrain as ours.
    const double bareZonesMs = bareZonesSeconds * 1e3 / n;
    state.counters["bare_zones"] = bareZonesMs;
    state.counters["step_vs_bare_zones"] = bareZonesMs > 0 ? stepMs / bareZonesMs : 0;
    // Against Bullet with our zone filter and contact algorithms: the engine's overhead over the
    // same narrow phase.
    const double bareOursMs = bareOursSeconds * 1e3 / n;
    state.counters["bare_ours"] = bareOursMs;
    state.counters["step_vs_bare_ours"] = bareOursMs > 0 ? stepMs / bareOursMs : 0;
    const double live = double(world.creatures.size());
    state.counters["creatures"] = live;
    state.counters["active"] = world.ActiveCount();
    state.counters["visible"] = world.VisibleCount();
    {
        int levels[3] = {0, 0, 0};
        for (const Creature* c : world.creatures) {
            if (const Animator* a = c->anm.Get()) {
                levels[a->poseInterval() >= 4 ? 2 : a->poseInterval() - 1]++;
            }
        }
        state.counters["pose_every1"] = levels[0];
        state.counters["pose_every2"] = levels[1];
        state.counters["pose_every4"] = levels[2];
    }
    if (inactive == 0 && live > 0) state.counters["step_us_per_creature"] = stepMs * 1e3 / live;
    if (inactive > 0) state.counters["step_us_per_inactive"] = stepMs * 1e3 / double(inactive);
    state.counters["pose_digest"] = PoseDigest(world.creatures);
}

// Building: instantiating N creatures into the island scene, then the first frame (every
// creature's start-up and first step). The heap grows by what each instance owns beyond its
// species' shared assets (made before, by the warm-up).
void BM_Build(benchmark::State& state) {
    WarmUpTemplates();
    const auto count = std::size_t(state.range(0));
    double build = 0, firstFrame = 0, heap = 0;
    for (auto _ : state) {
        World world;
        const std::size_t heapBefore = mallinfo2().uordblks;
        auto start = Clock::now();
        world.Populate(std::min(count, world.spots.active.size()),
                       count > world.spots.active.size() ? count - world.spots.active.size() : 0);
        build += Since(start);
        start = Clock::now();
        world.engine.RunFrame(0.02);
        firstFrame += Since(start);
        state.SetIterationTime(Since(start));
        heap = double(mallinfo2().uordblks - heapBefore);
    }
    const double n = double(state.iterations());
    state.counters["build_s"] = build / n;
    state.counters["first_frame_s"] = firstFrame / n;
    state.counters["build_us_per_creature"] = build / n / double(count) * 1e6;
    state.counters["heap_kb_per_creature"] = heap / double(count) / 1024;
}

BENCHMARK(BM_WorldStep)
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({10, 10000})
    ->ArgNames({"active", "inactive"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredSteps);
BENCHMARK(BM_Build)->Arg(1000)->Arg(2000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace
}  // namespace dinosim
