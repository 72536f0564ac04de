#pragma once
// The table of the game's 39 species classes: by name, the controller family whose behaviour
// table it runs, and a factory that adds the species' component to a creature's root node.

#include <string>
#include <string_view>
#include <vector>

namespace dinosim {

class Creature;
class Node;

struct SpeciesClass {
    const char* name;
    const char* family;  // "large_biped": assets/controllers/large_biped.json
    Creature& (*addTo)(Node& root);

    // Every state the species' behaviour table handles, prefixed ("Carn|Walk").
    const std::vector<std::string>& StateNames() const;
};

// All 39, in the game's order.
const std::vector<SpeciesClass>& SpeciesClasses();
// Null for an unknown name.
const SpeciesClass* FindSpeciesClass(std::string_view name);

}  // namespace dinosim
