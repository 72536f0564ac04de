#include "scenes/ecosystem/ecosystem_scene.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/effects/effect_prefabs.h"
#include "content/species_data.h"
#include "content/template/creature_content.h"
#include "content/template/creature_template.h"
#include "content/world/world_presentation.h"
#include "creature/ai/behavior_census.h"
#include "creature/creature.h"
#include "creature/manager.h"
#include "creature/species/species_registry.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/math/math.h"
#include "platform/render/camera.h"
#include "platform/terrain/island_builder.h"
#include "platform/terrain/island_generator.h"
#include "platform/terrain/terrain.h"
#include "scenes/cameras/camera_switch.h"
#include "scenes/cameras/follow_camera.h"
#include "scenes/cameras/free_camera.h"
#include "scenes/creature_scene_content.h"
#include "scenes/ecosystem/ecosystem_population.h"
#include "scenes/island_mood.h"
#include "scenes/parade/parade_follow.h"
#include "scenes/parade/parade_placement.h"

namespace dinosim {

namespace {

using Place = EcosystemGroup::Place;

constexpr std::uint64_t kIslandSeed = 20240611;  // the parade's island
constexpr float kSiteSpacing = 40;               // metres between herds and lone hunters
constexpr float kSeaSpacing = 14;
constexpr float kDryMargin = 1.5f;       // a herd member stands this far above the water line
constexpr float kMaxMemberSlope = 0.3f;  // |normal.x|, |normal.z|

// Up to `count` spots on dry, gentle ground spiralling out from `centre`, about `spacing` apart.
std::vector<Vec3> SpotsAround(const Terrain& terrain, float waterAltitude, const Vec3& centre,
                              int count, float spacing = 5) {
    std::vector<Vec3> spots;
    for (int i = 0; static_cast<int>(spots.size()) < count && i < 20 * count; ++i) {
        const float r = i == 0 ? 0 : spacing * std::sqrt(static_cast<float>(i));
        const float a = static_cast<float>(i) * 137.5f * Deg2Rad;
        Vec3 p = centre + Vec3(std::sin(a), 0, std::cos(a)) * r;
        const float h = terrain.SampleHeight(p);
        const Vec3 n = terrain.SampleNormal(p);
        if (h < waterAltitude + kDryMargin || std::abs(n.x) > kMaxMemberSlope ||
            std::abs(n.z) > kMaxMemberSlope) {
            continue;
        }
        p.y = h;
        spots.push_back(p);
    }
    return spots;
}

struct Placed {
    std::vector<Creature*> all;
    std::vector<Creature*> bySpecies(const std::string& species) const {
        std::vector<Creature*> found;
        for (Creature* c : all) {
            if (c->GetNode().name().starts_with(species + " ")) found.push_back(c);
        }
        return found;
    }
};

Creature* Spawn(Scene& scene, const std::string& species, int index, Vec3 at, float heading) {
    Node* root = Prefabs::Instantiate(species, scene, at, Euler(0, heading, 0));
    if (!root) return nullptr;
    root->SetName(species + " " + std::to_string(index + 1));
    Creature* creature = root->GetComponent<Creature>();
    if (creature) creature->useAI = true;
    return creature;
}

Node& Marker(Scene& scene, const std::string& name, const Terrain& terrain, Vec3 at) {
    at.y = terrain.SampleHeight(at);
    Node& node = scene.CreateNode(name);
    node.SetPosition(at);
    return node;
}

// A few creatures follow authored paths, and a few have enemies and friends of their own.
void AuthorRoutes(Scene& scene, const Terrain& terrain, float waterAltitude, const Placed& placed) {
    const std::vector<Creature*> para = placed.bySpecies("Para");
    const std::vector<Creature*> galli = placed.bySpecies("Galli");
    const std::vector<Creature*> rap = placed.bySpecies("Rap");
    const std::vector<Creature*> tric = placed.bySpecies("Tric");
    const std::vector<Creature*> rex = placed.bySpecies("Rex");
    const std::vector<Creature*> pachy = placed.bySpecies("Pachy");

    // A round of three waypoints near the Para herd: graze at one, rest at the next, run on.
    if (para.size() >= 3) {
        const Vec3 home = para[0]->GetNode().position();
        std::vector<Vec3> route = SpotsAround(terrain, waterAltitude, home + Vec3(30, 0, 0), 1);
        for (const Vec3& p : SpotsAround(terrain, waterAltitude, home + Vec3(-20, 0, 35), 1))
            route.push_back(p);
        for (const Vec3& p : SpotsAround(terrain, waterAltitude, home + Vec3(-25, 0, -30), 1))
            route.push_back(p);
        std::vector<PathEditor> path;
        const TargetAction actions[] = {TargetAction::Eat, TargetAction::Sleep, TargetAction::None};
        for (std::size_t i = 0; i < route.size(); ++i) {
            Node& wp = Marker(scene, "Waypoint " + std::to_string(i + 1), terrain, route[i]);
            path.push_back({wp.Self(), i == 2 ? PathType::Run : PathType::Walk, actions[i], 60});
        }
        for (int i = 0; i < 3; ++i) para[i]->pathEditor = path;
    }
    // Two raptors have a Triceratops of their own to hunt down, wherever it is.
    if (!tric.empty()) {
        for (std::size_t i = 0; i < rap.size() && i < 2; ++i) {
            rap[i]->targetEditor.push_back({tric[0]->GetNode().Self(), TargetTypes::Enemy, 0});
        }
    }
    // A Gallimimus that keeps away from the first Rex, one that keeps near a Pachycephalosaurus,
    // and one that keeps coming back to a spot it likes.
    if (galli.size() >= 3) {
        if (!rex.empty()) {
            galli[0]->targetEditor.push_back({rex[0]->GetNode().Self(), TargetTypes::Enemy, 0});
        }
        if (!pachy.empty()) {
            galli[1]->targetEditor.push_back({pachy[0]->GetNode().Self(), TargetTypes::Friend, 0});
        }
        const Vec3 spot = galli[2]->GetNode().position() + Vec3(0, 0, 45);
        for (const Vec3& p : SpotsAround(terrain, waterAltitude, spot, 1)) {
            Node& place = Marker(scene, "Favourite spot", terrain, p);
            galli[2]->targetEditor.push_back({place.Self(), TargetTypes::Friend, 0});
        }
    }
}

}  // namespace

void BuildEcosystemScene(Scene& scene) {
    std::vector<SpeciesData> species;
    if (!PrepareCreatureScene(scene, species)) return;

    const IslandWorld world = IslandGenerator::Generate(kIslandSeed);
    const IslandNodes island = BuildIsland(scene, world);
    const WorldPresentation presentation =
        BuildWorldPresentation(scene, world, island, PresentationFor(scene));
    const Terrain& terrain = *island.terrain;
    const float waterAltitude = world.waterAltitude;

    Node& camera = scene.CreateNode("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>();
    camera.AddComponent<AudioListener>();
    Manager& manager = camera.AddComponent<Manager>();
    manager.realtimeGame = true;  // the whole island lives, seen or not
    manager.useManager = false;   // the scene's own cameras move the view
    manager.waterAlt = waterAltitude;
    manager.blood = kBloodPrefab;
    camera.AddComponent<BehaviorCensus>();
    camera.AddComponent<FollowCamera>();
    camera.AddComponent<FreeCamera>();
    camera.AddComponent<CameraSwitch>();
    // Water volumes give each creature the surface of the water it is in; the day passes.
    IslandMood mood;
    std::string error;
    if (!AddIslandMood(scene, island, presentation, camera, {}, mood, error)) {
        Log::Error("Ecosystem: " + error);
    }

    // One site per herd and per lone hunter, and spares for herds that do not fit their own.
    int landSites = 8, seaCount = 0;
    for (const EcosystemGroup& g : EcosystemPopulation()) {
        if (g.place == Place::Sea) {
            seaCount += g.count;
        } else {
            landSites += g.place == Place::Herd ? 1 : g.count;
        }
    }
    const ParadeSpots land = FindParadeSpots(terrain, waterAltitude, landSites, 0, kSiteSpacing);
    const ParadeSpots sea = FindParadeSpots(terrain, waterAltitude, 0, seaCount, kSeaSpacing);

    Placed placed;
    std::size_t nextSite = 0, nextSea = 0;
    int placedCount = 0;
    for (const EcosystemGroup& g : EcosystemPopulation()) {
        std::vector<Vec3> spots;
        if (g.place == Place::Sea) {
            for (int i = 0; i < g.count && nextSea < sea.water.size(); ++i) {
                spots.push_back(sea.water[nextSea++] - Vec3(0, 2, 0));  // just under the surface
            }
        } else if (g.place == Place::Alone) {
            for (int i = 0; i < g.count && nextSite < land.land.size(); ++i) {
                spots.push_back(land.land[nextSite++]);
            }
        } else {
            // A herd near the shore may not fit around its site; the rest gathers at the next.
            while (static_cast<int>(spots.size()) < g.count && nextSite < land.land.size()) {
                const int missing = g.count - static_cast<int>(spots.size());
                for (const Vec3& p : SpotsAround(terrain, waterAltitude, land.land[nextSite++],
                                                 missing, g.spacing)) {
                    spots.push_back(p);
                }
            }
        }
        if (static_cast<int>(spots.size()) < g.count) {
            Log::Warning("Ecosystem: room for only " + std::to_string(spots.size()) + " of " +
                         std::to_string(g.count) + " " + g.species);
        }
        for (std::size_t i = 0; i < spots.size(); ++i) {
            Vec3 at = spots[i];
            if (g.place != Place::Sea) at.y += 0.5f;
            const float heading = static_cast<float>((placedCount * 53) % 360);
            if (Creature* c = Spawn(scene, g.species, static_cast<int>(i), at, heading)) {
                placed.all.push_back(c);
            }
            ++placedCount;
        }
    }
    AuthorRoutes(scene, terrain, waterAltitude, placed);

    Node& follow = scene.CreateNode("Follow");
    follow.AddComponent<ParadeFollow>();
    if (!land.land.empty()) {
        const Vec3 first = land.land.front();
        camera.SetPosition(first + Vec3(0, 25, -45));
        camera.LookAt(first);
    }
}

}  // namespace dinosim
