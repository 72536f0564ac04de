#pragma once
// "Parade": one creature of each of the 39 species on the island — walkers, jumpers and flyers
// on gentle dry ground, swimmers in open water — each driven through its gaits by the parade
// director. The main camera carries the creature manager, a free and a follow camera (C
// toggles; X and Y pick the previous and next creature to follow).

namespace dinosim {

class Scene;

inline constexpr const char* kParadeSceneName = "Parade";
void BuildParadeScene(Scene& scene);

}  // namespace dinosim
