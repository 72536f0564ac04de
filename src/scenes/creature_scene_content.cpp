/*
 * Loads the species data and registers the prefabs built from it, before a scene places its
 * creatures. A load failure marks the build as failed and returns false, so the caller must stop
 * there. The first species' name stands for the whole set when checking whether the templates are
 * already registered.
 */
#include "scenes/creature_scene_content.h"

#include <string>

#include "content/effects/effect_prefabs.h"
#include "content/template/creature_content.h"
#include "content/template/creature_template.h"
#include "creature/creature.h"
#include "creature/species/species_registry.h"
#include "platform/core/node.h"
#include "platform/core/prefab.h"

namespace dinosim {

namespace {

// A species with no registered class gets a plain Creature.
Creature& MakeSpecies(Node& root, const std::string& species) {
    const SpeciesClass* c = FindSpeciesClass(species);
    return c ? c->addTo(root) : root.AddComponent<Creature>();
}

}  // namespace

bool PrepareCreatureScene(Scene& scene, std::vector<SpeciesData>& species) {
    std::string error;
    if (!LoadCreatureContent(species, error)) {
        scene.FailBuild(error);
        return false;
    }
    // Templates register once per process; they are shared by every load of every scene.
    if (!Prefabs::Has(species.front().name)) RegisterCreatureTemplates(species, MakeSpecies);
    RegisterEffectPrefabs();
    return true;
}

bool IsSwimmer(const SpeciesData& s) {
    return s.canSwim && !s.canWalk && !s.canFly;
}

}  // namespace dinosim
