/*
 * Loads the species data, prepares the shared assets for the whole list, then takes each species
 * through its controller, its class and its behaviour check, stopping at the first failure.
 */
#include "content/template/creature_content.h"

#include "content/template/template_assets.h"
#include "creature/species/species_behaviour.h"
#include "creature/species/species_registry.h"

namespace dinosim {

bool LoadCreatureContent(std::vector<SpeciesData>& species, std::string& error) {
    // Only the final move touches the caller's list, so an early return cannot leave it half
    // filled.
    std::vector<SpeciesData> loaded;
    if (!LoadSpeciesData(DefaultSpeciesPath(), loaded, error)) return false;
    TemplateAssets::Shared().Prepare(loaded);
    for (const SpeciesData& s : loaded) {
        if (!TemplateAssets::Shared().Controller(s, error)) return false;
        const SpeciesClass* species = FindSpeciesClass(s.name);
        if (!species) {
            error = s.sourceFile + ": species \"" + s.name + "\": the game has no such species";
            return false;
        }
        if (!CheckSpeciesBehaviour(species->family, s.name, error)) return false;
    }
    species = std::move(loaded);
    return true;
}

}  // namespace dinosim
