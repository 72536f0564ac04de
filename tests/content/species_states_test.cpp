// Every species' behaviour table loads from its controller family file, and says what each
// state of the family does (a state that does nothing of its own says so with an empty rule),
// so no state of a species' controller is left out of the table by mistake.
#include <gtest/gtest.h>

#include <set>

#include "content/animation/species_controller.h"
#include "content/species_data.h"
#include "creature/species/species_behaviour.h"
#include "creature/species/species_registry.h"
#include "platform/io/assets_directory.h"
#include "platform/io/input_file.h"

namespace dinosim {
namespace {

TEST(SpeciesBehaviourTables, EveryStateOfEverySpeciesControllerIsInItsTable) {
    std::vector<SpeciesData> species;
    std::string error;
    ASSERT_TRUE(LoadSpeciesData(DefaultSpeciesPath(), species, error)) << error;
    for (const SpeciesData& s : species) {
        SCOPED_TRACE(s.name);
        const SpeciesClass* code = FindSpeciesClass(s.name);
        ASSERT_NE(code, nullptr);
        std::string text;
        const auto file = AssetsDirectory() / "controllers" / (std::string(code->family) + ".json");
        ASSERT_TRUE(ReadInputFile(file, InputKind::Data, text, error)) << error;
        SpeciesBehaviour behaviour;
        ASSERT_TRUE(ParseSpeciesBehaviour(text, file.filename().string(), s.name, behaviour, error))
            << error;
        const std::set<std::string> table(behaviour.stateNames.begin(),
                                          behaviour.stateNames.end());
        for (const std::string& state : SpeciesStates(s)) {
            EXPECT_TRUE(table.count(state)) << state << " has no rule in " << code->family;
        }
    }
}

}  // namespace
}  // namespace dinosim
