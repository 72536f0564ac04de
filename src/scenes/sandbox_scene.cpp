/*
 * Builds the Sandbox: it generates an island from a fixed seed, asks for as many land and water
 * spots as there are walking and swimming species, sets up the camera with the creature manager,
 * and queues one creature per species on a SandboxSpawner, which does the spawning when it starts.
 * The player's species is stored on a node of the engine's persistent scene and is read while the
 * scene is being built, so a later choice shows only at the next build. Player and AI creatures
 * draw from the same two spot lists through shared counters, so a spot is handed out once.
 */
#include "scenes/sandbox_scene.h"

#include <algorithm>

#include "content/effects/effect_prefabs.h"
#include "content/species_data.h"
#include "content/template/creature_content.h"
#include "content/template/creature_template.h"
#include "content/world/world_presentation.h"
#include "creature/creature.h"
#include "creature/manager.h"
#include "creature/species/species_registry.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/io/printable.h"
#include "platform/math/math.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"
#include "platform/terrain/island_builder.h"
#include "platform/terrain/island_generator.h"
#include "platform/terrain/terrain.h"
#include "scenes/creature_scene_content.h"
#include "scenes/island_mood.h"
#include "scenes/parade/parade_placement.h"
#include "scenes/sandbox/sandbox_overlay_art.h"
#include "scenes/sandbox/sandbox_spawner.h"

namespace dinosim {

namespace {

constexpr std::uint64_t kSandboxIslandSeed = 20240611;
constexpr float kSpacing = 20;  // metres between neighbours, room for the largest wings
constexpr const char* kChoiceNode = "Sandbox Choice";

// The run's choice of species, on a node that outlives scene loads.
class SandboxChoice final : public Component {
  public:
    std::string species = kDefaultSandboxSpecies;
};

std::string KnownSpecies() {
    std::string names;
    for (const SpeciesClass& c : SpeciesClasses()) {
        if (!names.empty()) names += ", ";
        names += c.name;
    }
    return names;
}

}  // namespace

bool CheckSandboxSpecies(const std::string& species, std::string& error) {
    if (FindSpeciesClass(species)) return true;
    error = "--species: unknown species " + Quoted(species) + " (one of: " + KnownSpecies() + ")";
    return false;
}

// The check comes first, so a bad name leaves an earlier choice as it was. Node and component are
// looked up before they are created, so repeated calls overwrite one stored choice.
bool ChooseSandboxSpecies(Engine& engine, const std::string& species, std::string& error) {
    if (!CheckSandboxSpecies(species, error)) return false;
    Scene& persistent = engine.scenes().PersistentScene();
    Node* node = persistent.Find(kChoiceNode);
    if (!node) node = &persistent.CreateNode(kChoiceNode);
    SandboxChoice* choice = node->GetComponent<SandboxChoice>();
    if (!choice) choice = &node->AddComponent<SandboxChoice>();
    choice->species = species;
    return true;
}

std::string SandboxSpecies(Engine& engine) {
    const Node* node = engine.scenes().PersistentScene().Find(kChoiceNode);
    const SandboxChoice* choice = node ? node->GetComponent<SandboxChoice>() : nullptr;
    return choice ? choice->species : kDefaultSandboxSpecies;
}

void BuildSandboxScene(Scene& scene) {
    std::vector<SpeciesData> species;
    if (!PrepareCreatureScene(scene, species)) return;

    const IslandWorld world = IslandGenerator::Generate(kSandboxIslandSeed);
    const IslandNodes island = BuildIsland(scene, world);
    const WorldPresentation presentation =
        BuildWorldPresentation(scene, world, island, PresentationFor(scene));

    const std::string playerSpecies = SandboxSpecies(Engine::Current());
    const auto player = std::find_if(species.begin(), species.end(),
                                     [&](const SpeciesData& s) { return s.name == playerSpecies; });
    // A player species missing from the loaded data counts as a walker and is still queued by its
    // name.
    const bool playerSwims = player != species.end() && IsSwimmer(*player);
    int landCount = 0, waterCount = 0;
    // The conditional yields the counter itself, so += 1 raises whichever one was picked. The
    // player's species is counted too.
    for (const SpeciesData& s : species) (IsSwimmer(s) ? waterCount : landCount) += 1;
    const ParadeSpots spots =
        FindParadeSpots(*island.terrain, world.waterAltitude, landCount, waterCount, kSpacing);

    Node& camera = scene.CreateNode("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>();
    camera.AddComponent<AudioListener>();
    camera.AddComponent<AudioSource>();  // the wind of free flight
    // The spawner looks for the manager on the main camera, so the tag and this component belong
    // on the same node.
    Manager& manager = camera.AddComponent<Manager>();
    manager.waterAlt = world.waterAltitude;
    manager.blood = kBloodPrefab;
    manager.followSmoothTime = 0.15f;
    manager.minAngle = -30;
    manager.maxAngle = 60;
    for (const SpeciesData& s : species) {
        // The two lists run in parallel: entry i of collectionKinds describes the species at entry
        // i of collectionList.
        manager.collectionList.push_back(s.name);
        manager.collectionKinds.push_back({s.herbivorous, s.canFly, s.canSwim});
    }
    manager.icons = SandboxStatusIcons();
    manager.helpscreen = SandboxHelpPicture();
    if (!species.empty()) camera.SetPosition(spots.land.empty() ? Vec3(0, 80, 0) : spots.land[0]);

    IslandMood mood;
    std::string error;
    if (!AddIslandMood(scene, island, presentation, camera, {}, mood, error)) {
        Log::Error("Sandbox: " + error);
    }

    SandboxSpawner& spawner = scene.CreateNode("Sandbox").AddComponent<SandboxSpawner>();
    std::size_t land = 0, water = 0;
    // The player takes the first spot of its kind, nearest the island's middle.
    const std::vector<Vec3>& playerPool = playerSwims ? spots.water : spots.land;
    // A reference to the shared counter, so taking the player's spot also moves the AI creatures
    // past it: a walking player takes land spot 0 and the next walker gets spot 1.
    std::size_t& playerNext = playerSwims ? water : land;
    if (playerNext < playerPool.size()) {
        spawner.player = {playerSpecies,
                          playerPool[playerNext++] + Vec3(0, playerSwims ? -2 : 0.5f, 0), 0};
    } else {
        spawner.player = {playerSpecies, Vec3(0, 80, 0), 0};
    }
    for (const SpeciesData& s : species) {
        if (s.name == playerSpecies) continue;
        const bool swimmer = IsSwimmer(s);
        const std::vector<Vec3>& pool = swimmer ? spots.water : spots.land;
        std::size_t& next = swimmer ? water : land;
        // A species whose pool has run out is left out, while those of the other kind can still
        // find a spot.
        if (next >= pool.size()) continue;
        // Swimmers start a little under the surface; walkers stand on the ground.
        const Vec3 at = pool[next] + Vec3(0, swimmer ? -2.0f : 0.5f, 0);
        // The heading grows by 37 degrees per spot, so neighbours face different ways: spot 1
        // faces 37, spot 2 faces 74.
        spawner.others.push_back({s.name, at, 37.0f * static_cast<float>(next)});
        ++next;
    }
}

}  // namespace dinosim
