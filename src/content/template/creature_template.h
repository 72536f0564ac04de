#pragma once
// The creature templates (prefabs) of the 39 species. A template is everything an artist would
// hand over for one animal, built in code:
//
//   <Species>            root: tag "Creature", layer Default; Rigidbody (mass = baseMass, no
//   │                    engine gravity, rotation frozen about z), CreatureClips, AudioSource 0
//   │                    (voice), 1 (effects), 2 (wind, looping; flyers only), Animator with the
//   │                    species' controller, and the species' Creature component
//   └─ <Species>         the model (its name is the state prefix): SkinnedMeshRenderer with
//      └─ Root …         material 0 = skin, material 1 = eyes; the skeleton, with the zone
//                        colliders ("jaw", "head", "root", "neck", "tail", "leg", …) on its bones
//
// The Creature component comes from a factory (the species classes live above this layer) and
// gets every link (body, anm, source, rend, skin × 3, eyes × 16, Head) and the species'
// capabilities and tuning. The root is built inactive and activated last, so the component
// wakes with everything in place. Shared assets come from TemplateAssets::Shared().

#include <functional>
#include <string>
#include <vector>

namespace dinosim {

class Creature;
class Node;
class Scene;
class TemplateAssets;
struct SpeciesData;

// Adds the species' Creature component to `root` and returns it.
using CreatureFactory = std::function<Creature&(Node& root, const std::string& species)>;

// Builds the species' template as a root of `scene` and returns its root. Problems (no
// skeleton, no controller) are logged with the species' name; the template is still returned,
// without the part that failed.
Node& BuildCreatureTemplate(Scene& scene, const SpeciesData& species,
                            const CreatureFactory& makeComponent);
Node& BuildCreatureTemplate(Scene& scene, const SpeciesData& species,
                            const CreatureFactory& makeComponent, TemplateAssets& assets);

// Registers one prefab per species under the species' name (Prefabs::Register).
void RegisterCreatureTemplates(const std::vector<SpeciesData>& species,
                               const CreatureFactory& factory);
// The same for the shipped species data; false, with `error` naming the file and the problem,
// when it cannot be loaded (nothing is registered then).
bool RegisterCreatureTemplates(const CreatureFactory& factory, std::string& error);

// Drops the templates' shared assets (TemplateAssets::Shared().Clear(); the animation
// controllers are kept): the next templates paint, synthesise and measure them again. For tools
// that reload species data, and timing tests.
void ClearCreatureTemplateAssets();

}  // namespace dinosim
