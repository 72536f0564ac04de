#pragma once
// The content a scene needs before it places creatures: the species data of the assets folder,
// every species' animation controller, built into TemplateAssets::Shared(), and every species'
// behaviour table. Loading it all
// up front makes broken content fail the scene before anything is built, with one message
// naming the file, the species and the field, instead of creatures that come up without their
// animation one by one.

#include <string>
#include <vector>

#include "content/species_data.h"

namespace dinosim {

// False, with `error` set, on the first problem; `species` is then unchanged.
bool LoadCreatureContent(std::vector<SpeciesData>& species, std::string& error);

}  // namespace dinosim
