#pragma once
// A small viewer scene for checking the renderer by eye and in tests: a green ground quad, a
// red box in the middle of the view, a blue and a yellow box to the sides, a sun and a camera
// tagged "MainCamera" looking at the red box, under the default sky.

namespace dinosim {

class Scene;

// Names of what it builds, for tests that look things up.
inline constexpr const char* kTestSceneCenterBox = "Red Box";
inline constexpr const char* kTestSceneGround = "Ground";
inline constexpr const char* kTestSceneCamera = "Main Camera";

void BuildRenderTestScene(Scene& scene);

}  // namespace dinosim
