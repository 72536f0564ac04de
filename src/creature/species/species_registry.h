#pragma once
// The table of the game's 39 species classes: by name, a factory that adds the species'
// component to a creature's root node, and the state names its state mapping tests (so the
// animation controllers can be checked against the code).

#include <string>
#include <string_view>
#include <vector>

namespace dinosim {

class Creature;
class Node;

struct SpeciesClass {
    const char* name;
    Creature& (*addTo)(Node& root);
    const std::vector<std::string>& (*stateNames)();
};

// All 39, in the game's order.
const std::vector<SpeciesClass>& SpeciesClasses();
// Null for an unknown name.
const SpeciesClass* FindSpeciesClass(std::string_view name);

}  // namespace dinosim
