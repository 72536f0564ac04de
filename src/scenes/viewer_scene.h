#pragma once
// "Viewer": the island world to look at and fly around. The island of a fixed seed with its
// physics and its presentation (content/world), a main camera ("Main Camera", tagged
// MainCamera, with Camera, AudioListener, FreeCamera, FollowCamera and CameraSwitch: C
// toggles free flight and following, a click locks the cursor, Escape frees it) placed
// offshore with land, beach, water and trees in view, and three capsule walkers
// ("Walker", "Walker 2", "Walker 3") pacing circles on a meadow near the shore for the follow
// camera to follow until creatures take their place.

#include <cstdint>

#include "platform/math/types.h"

namespace dinosim {

class Scene;
class TerrainData;
struct IslandWorld;

inline constexpr const char* kViewerSceneName = "Viewer";
inline constexpr const char* kViewerCameraName = "Main Camera";
inline constexpr const char* kViewerWalkerName = "Walker";
inline constexpr std::uint64_t kViewerSeed = 20240611;

void BuildViewerScene(Scene& scene);

// Where the viewer looks from: offshore, toward the stretch of coast with the most trees and
// hills behind it. `meadow` is dry, gentle, treeless ground near the shore.
struct ShoreView {
    Vec3 eye{0};
    Vec3 lookAt{0};
    Vec3 meadow{0};
};
ShoreView ChooseShoreView(const IslandWorld& world);

}  // namespace dinosim
