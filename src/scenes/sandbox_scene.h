#pragma once
// "Sandbox": the island and its water with a player creature and a few dozen AI creatures of
// many species around it, and the creature manager's sandbox tools. The player's species is
// chosen for the whole run (it survives a reload of the scene); without a choice it is a
// mid-sized carnivore.

#include <string>

namespace dinosim {

class Engine;
class Scene;

inline constexpr const char* kSandboxSceneName = "Sandbox";
inline constexpr const char* kDefaultSandboxSpecies = "Carn";

// False, with `error` naming the problem, for a name that is not one of the game's species.
bool CheckSandboxSpecies(const std::string& species, std::string& error);
// Chooses the species the player plays in the Sandbox; false as CheckSandboxSpecies.
bool ChooseSandboxSpecies(Engine& engine, const std::string& species, std::string& error);
// The species chosen for `engine`'s run, or the default.
std::string SandboxSpecies(Engine& engine);

void BuildSandboxScene(Scene& scene);

}  // namespace dinosim
