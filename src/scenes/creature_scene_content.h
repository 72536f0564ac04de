#pragma once
// What every scene that places creatures does first: load the creature content (broken content
// fails the scene's build with the loader's message) and register, once per process, the
// species templates and the effect prefabs the creatures spawn from.

#include <vector>

#include "content/species_data.h"
#include "platform/core/scene.h"

namespace dinosim {

// False when the content is broken; the scene's build has then failed with the message.
bool PrepareCreatureScene(Scene& scene, std::vector<SpeciesData>& species);

// A species that can neither walk nor fly: it is placed in the water.
bool IsSwimmer(const SpeciesData& s);

}  // namespace dinosim
