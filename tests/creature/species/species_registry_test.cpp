// The species table: all 39 classes, each adding its own component, each naming its states
// with its own prefix.
#include <gtest/gtest.h>

#include <set>

#include "creature/creature.h"
#include "creature/species/species_registry.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dinosim {
namespace {

TEST(SpeciesRegistry, HasEveryClassOnceEachWithItsOwnStateNames) {
    Engine engine;
    std::set<std::string> names;
    for (const SpeciesClass& species : SpeciesClasses()) {
        SCOPED_TRACE(species.name);
        EXPECT_TRUE(names.insert(species.name).second);
        EXPECT_EQ(FindSpeciesClass(species.name), &species);
        Node& root = engine.activeScene().CreateNode(species.name);
        root.SetActive(false);  // build without running it
        Creature& creature = species.addTo(root);
        EXPECT_EQ(root.GetComponent<Creature>(), &creature);
        const auto& states = species.StateNames();
        EXPECT_GE(states.size(), 8u);
        for (const std::string& state : states) {
            EXPECT_EQ(state.rfind(std::string(species.name) + "|", 0), 0u) << state;
        }
    }
    EXPECT_EQ(names.size(), 39u);
    EXPECT_EQ(FindSpeciesClass("Nessie"), nullptr);
}

}  // namespace
}  // namespace dinosim
