/*
 * Builds the parade in one pass: the island, a search for as many spots as the species need, the
 * camera with its manager, and then the creatures, each handed to the director that drives it. The
 * same swimmer test counts the species and later picks their pool of spots, so the two must stay
 * in step. If preparing the creature content fails, none of this is built.
 */
#include "scenes/parade/parade_scene.h"

#include <string>

#include "content/effects/effect_prefabs.h"
#include "content/species_data.h"
#include "content/template/creature_content.h"
#include "content/template/creature_template.h"
#include "content/world/world_presentation.h"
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
#include "scenes/parade/parade_director.h"
#include "scenes/parade/parade_follow.h"
#include "scenes/parade/parade_placement.h"

namespace dinosim {

namespace {

constexpr std::uint64_t kParadeIslandSeed = 20240611;
// Also sets how much open water a swimmer gets: the search samples depth on a ring three times
// this wide in radius, 42 metres, well beyond the director's 20 metre leash for swimmers.
constexpr float kSpacing = 14;  // metres between neighbours

}  // namespace

void BuildParadeScene(Scene& scene) {
    std::vector<SpeciesData> species;
    if (!PrepareCreatureScene(scene, species)) return;

    const IslandWorld world = IslandGenerator::Generate(kParadeIslandSeed);
    const IslandNodes island = BuildIsland(scene, world);
    BuildWorldPresentation(scene, world, island, PresentationFor(scene));

    int landCount = 0, waterCount = 0;
    for (const SpeciesData& s : species) (IsSwimmer(s) ? waterCount : landCount) += 1;
    // Either list may come back shorter than asked when the terrain runs out of fitting ground or
    // water.
    const ParadeSpots spots =
        FindParadeSpots(*island.terrain, world.waterAltitude, landCount, waterCount, kSpacing);

    Node& camera = scene.CreateNode("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>();
    camera.AddComponent<AudioListener>();
    Manager& manager = camera.AddComponent<Manager>();
    manager.realtimeGame = true;  // every creature of the parade keeps moving
    manager.useManager = false;   // the parade's own cameras move the view
    manager.waterAlt = world.waterAltitude;
    manager.blood = kBloodPrefab;
    camera.AddComponent<FollowCamera>();
    camera.AddComponent<FreeCamera>();
    camera.AddComponent<CameraSwitch>();

    Node& directorNode = scene.CreateNode("Parade");
    ParadeDirector& director = directorNode.AddComponent<ParadeDirector>();

    std::size_t land = 0, water = 0;
    for (const SpeciesData& s : species) {
        const bool swimmer = IsSwimmer(s);
        const std::vector<Vec3>& pool = swimmer ? spots.water : spots.land;
        // A reference, so advancing it below moves the land or water counter itself on to the next
        // free spot.
        std::size_t& next = swimmer ? water : land;
        if (next >= pool.size()) {
            Log::Warning("Parade: no room left for " + s.name);
            continue;
        }
        Vec3 at = pool[next++];
        // Swimmers start a little under the surface; walkers stand on the ground.
        at.y += swimmer ? -2.0f : 0.5f;
        // The counter has already advanced, so headings start at 37 degrees, then 74, 111 and so
        // on, separately for land and water.
        Node* root = Prefabs::Instantiate(s.name, scene, at, Euler(0, 37.0f * next, 0));
        if (!root) continue;
        if (Creature* creature = root->GetComponent<Creature>()) {
            creature->useAI = true;
            // The director records the present position and heading as the creature's home and the
            // start of its circle, so it must already stand on its spot.
            director.Add(*creature);
        }
    }
    directorNode.AddComponent<ParadeFollow>();

    // The camera starts behind the first land creature, looking at the group.
    if (!spots.land.empty()) {
        // Spots come nearest the island's middle first, and this one is used even if no creature
        // could be made there.
        const Vec3 first = spots.land.front();
        camera.SetPosition(first + Vec3(0, 12, -30));
        camera.LookAt(first);
    }
}

}  // namespace dinosim
