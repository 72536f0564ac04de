// Every state a species' code tests exists in that species' animation controller, so no part
// of the state mapping is dead for want of a state.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/animation/species_controller.h"
#include "content/species_data.h"
#include "creature/species/species_registry.h"

namespace dinosim {
namespace {

TEST(SpeciesCodeStates, TheControllerHasEveryStateTheSpeciesCodeTests) {
    std::vector<SpeciesData> species;
    std::string error;
    ASSERT_TRUE(LoadSpeciesData(DefaultSpeciesPath(), species, error)) << error;
    for (const SpeciesData& s : species) {
        SCOPED_TRACE(s.name);
        const SpeciesClass* code = FindSpeciesClass(s.name);
        ASSERT_NE(code, nullptr);
        const std::vector<std::string> states = SpeciesStates(s);
        const std::set<std::string> controller(states.begin(), states.end());
        std::vector<std::string> missing;
        for (const std::string& name : code->stateNames()) {
            if (!controller.count(name)) missing.push_back(name);
        }
        EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first: " << missing.front();
    }
}

}  // namespace
}  // namespace dinosim
