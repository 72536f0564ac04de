// The parade run as a user runs it: one creature of every species driven through its gaits for
// a minute of game time; afterwards every value is finite, nobody is under the terrain and the
// swimmers are still in the water.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace dinosim {
namespace {

// Runs the built game as a child process for one simulated minute, then judges the JSON report it
// leaves behind. The process must exit cleanly before the report is opened, and its console output
// is kept only to explain a failure. Each creature entry is then held to loose bounds on its
// stats, position and ground height.
TEST(ParadeRun, AMinuteOfEverySpeciesLeavesEveryoneFiniteAboveGroundAndSwimmersInWater) {
    // The process id in the name keeps runs going on at the same time out of each other's files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("dinosim-parade-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string report = (dir / "r.json").string();
    const std::string command = std::string(DINOSIM_BINARY) +
                                " --headless --scene Parade --seconds 60 --seed 3 --report " +
                                report + " --data-dir " + (dir / "data").string() + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // The loop above reads until end of file, so the child can't stall on a full pipe. WEXITSTATUS
    // means something only once WIFEXITED holds, hence the order below.
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

    std::ifstream in(report);
    const nlohmann::json json = nlohmann::json::parse(in);
    // 3000 steps over 60 seconds is 50 physics steps per second.
    EXPECT_EQ(json["physicsSteps"], 3000);
    std::set<std::string> species;
    for (const auto& c : json["creatures"]) {
        const std::string name = c["species"];
        SCOPED_TRACE(name);
        species.insert(name);
        for (const char* field : {"health", "stamina", "food", "water"}) {
            // JSON has no NaN or infinity, so a field that isn't a number counts as not finite.
            ASSERT_TRUE(c[field].is_number()) << field << " is not finite";
        }
        ASSERT_TRUE(c["position"].is_array());
        for (const auto& v : c["position"]) ASSERT_TRUE(v.is_number()) << "position not finite";
        const float y = c["position"][1];
        const float ground = c["groundHeight"];
        EXPECT_GT(y, ground - 1.0f) << "fell through the terrain";
        EXPECT_LT(std::abs(c["position"][0].get<float>()), 2000.0f) << "flew off the island";
        EXPECT_LT(std::abs(c["position"][2].get<float>()), 2000.0f) << "flew off the island";
        if (c["canSwim"] && !c["canWalk"]) {
            EXPECT_LT(y, 55.5f) << "a swimmer left the water";
            EXPECT_LT(ground, 55.0f) << "a swimmer is over dry land";
        }
    }
    // The set folds repeated names together, so this counts distinct species, not creatures.
    EXPECT_EQ(species.size(), 39u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dinosim
