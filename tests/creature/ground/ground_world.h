#pragma once
// A world for ground-adaptation tests: a height-field terrain shaped by a function, a main
// camera that sees the creatures (the leg solvers run for visible creatures only) with the
// creature manager on it, and the game's own species templates to stand on it.

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "content/template/creature_template.h"
#include "creature/creature.h"
#include "creature/manager.h"
#include "creature/species/species_registry.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/math/math.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/terrain/terrain.h"
#include "platform/terrain/terrain_data.h"

namespace dinosim::testing {

// Height of the ground above the terrain's base at world (x, z).
using GroundShape = std::function<float(float x, float z)>;

inline float Slope(float degrees, float x, float z, float headingOfRise) {
    const float a = glm::radians(headingOfRise);
    return 40 + std::tan(glm::radians(degrees)) * (x * std::sin(a) + z * std::cos(a));
}

// Bumps and dips of ±`amplitude` a few metres across.
inline float Rough(float amplitude, float x, float z) {
    return 40 + amplitude * (std::sin(x * 1.7f) * std::cos(z * 1.3f) +
                             0.5f * std::sin(x * 0.9f + z * 2.3f));
}

inline void RegisterSpeciesTemplatesOnce() {
    static const bool registered = [] {
        std::string error;
        const bool ok = RegisterCreatureTemplates(
            [](Node& root, const std::string& species) -> Creature& {
                const SpeciesClass* c = FindSpeciesClass(species);
                return c ? c->addTo(root) : root.AddComponent<Creature>();
            },
            error);
        if (!ok) throw std::runtime_error(error);
        return true;
    }();
    (void)registered;
}

struct GroundWorld {
    Engine engine;
    Manager* manager = nullptr;
    Terrain* terrain = nullptr;
    Node* camera = nullptr;

    // The terrain spans 160 × 160 m centred on the origin, one sample every 0.5 m.
    explicit GroundWorld(const GroundShape& shape) {
        PhysicsWorld::Ensure(engine);
        AnimationSystem::Ensure(engine);
        AudioSystem::Ensure(engine, AudioBackendKind::Null);
        engine.AddModule(std::make_unique<RenderSystem>());  // visibility, headless
        RegisterSpeciesTemplatesOnce();

        Node& ground = engine.activeScene().CreateNode("Terrain");
        ground.SetPosition({-80, 0, -80});
        constexpr int kResolution = 321;
        auto data = std::make_shared<TerrainData>(kResolution, Vec3(160, 200, 160));
        const Vec2 cell = data->cellSize();
        for (int z = 0; z < kResolution; ++z) {
            for (int x = 0; x < kResolution; ++x) {
                data->SetHeight(x, z, shape(-80 + x * cell.x, -80 + z * cell.y));
            }
        }
        terrain = &ground.AddComponent<Terrain>();
        terrain->SetTerrainData(data);
        terrain->SyncCollider();

        camera = &engine.activeScene().CreateNode("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        manager = &camera->AddComponent<Manager>();
        manager->waterAlt = -1000;
        manager->realtimeGame = true;
    }

    float GroundAt(const Vec3& p) const { return terrain->SampleHeight(p); }

    // A player-controlled creature of `species` standing at (x, z) facing `heading`, with the
    // camera looking at it from its right.
    Creature& Place(const std::string& species, float x, float z, float heading) {
        const Vec3 at(x, GroundAt({x, 0, z}) + 0.05f, z);
        Node* root = Prefabs::Instantiate(species, engine.activeScene(), at, Euler(0, heading, 0));
        if (!root) throw std::runtime_error("no template " + species);
        Creature* c = root->GetComponent<Creature>();
        c->useAI = false;
        camera->SetPosition(at + Vec3(25, 12, -25));
        camera->LookAt(at + Vec3(0, 1, 0));
        return *c;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(0.02);
    }
};

}  // namespace dinosim::testing
