#include "content/template/creature_content.h"

#include "content/template/template_assets.h"

namespace dinosim {

bool LoadCreatureContent(std::vector<SpeciesData>& species, std::string& error) {
    std::vector<SpeciesData> loaded;
    if (!LoadSpeciesData(DefaultSpeciesPath(), loaded, error)) return false;
    for (const SpeciesData& s : loaded) {
        if (!TemplateAssets::Shared().Controller(s, error)) return false;
    }
    species = std::move(loaded);
    return true;
}

}  // namespace dinosim
