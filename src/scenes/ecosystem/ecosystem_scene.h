#pragma once
// "Ecosystem": the island with 200 computer-controlled creatures of mixed species living on their
// own — herds of herbivores, lone predators, flyers over the land and swimmers in the sea — with
// authored waypoint paths and custom enemies and friends on a few of them. The main camera
// carries the creature manager, the run's behaviour census, and a free and a follow camera (C
// toggles; X and Y pick the previous and next creature to follow).

namespace dinosim {

class Scene;

inline constexpr const char* kEcosystemSceneName = "Ecosystem";
void BuildEcosystemScene(Scene& scene);

}  // namespace dinosim
