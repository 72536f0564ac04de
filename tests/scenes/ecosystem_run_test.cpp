// The Ecosystem as a user runs it: 200 creatures living on their own. The same seed gives the
// same report twice, and the report carries the census of what the creatures did.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace dinosim {
namespace {

nlohmann::json RunEcosystem(const std::filesystem::path& dir, const std::string& name) {
    const std::string report = (dir / name).string();
    const std::string command = std::string(DINOSIM_BINARY) +
                                " --headless --quiet --scene Ecosystem --seconds 2 --seed 7 "
                                "--report " +
                                report + " --data-dir " + (dir / "data").string() + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    std::ifstream in(report);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(EcosystemRun, TheSameSeedGivesTheSameReport) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("dinosim-ecosystem-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    nlohmann::json first = RunEcosystem(dir, "a.json");
    nlohmann::json second = RunEcosystem(dir, "b.json");
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(first.is_object() && second.is_object());

    EXPECT_EQ(first["creatures"].size(), 200u);
    const auto& origin = first["terrain"]["origin"];
    const auto& size = first["terrain"]["size"];
    ASSERT_TRUE(origin.is_array() && size.is_array());
    for (const auto& c : first["creatures"]) {
        for (const auto& v : c["position"]) ASSERT_TRUE(v.is_number()) << c["name"];
        EXPECT_TRUE(c["health"].is_number()) << c["name"];
        for (int axis : {0, 2}) {  // on the island
            const float p = c["position"][axis], o = origin[axis], extent = size[axis];
            EXPECT_TRUE(p >= o && p <= o + extent) << c["name"];
        }
        // Every creature here is the AI's: what it did starts with the AI's first choice.
        for (const auto& b : c["behaviorsVisited"]) EXPECT_NE(b, "Player") << c["name"];
    }
    for (const char* key :
         {"kills", "killsByCarnivores", "carcassesEaten", "drinks", "rests", "flights"}) {
        EXPECT_TRUE(first["totals"][key].is_number()) << key;
    }
    EXPECT_TRUE(first["timeline"].is_array());
    // Everything but the wall-clock figures is the same run.
    for (nlohmann::json* r : {&first, &second}) r->erase("wallTime");
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace dinosim
