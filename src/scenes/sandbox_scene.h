#pragma once
// "Sandbox": an empty world with a camera node and a sun, for tools and smoke runs.

#include <string>

namespace dinosim {

class Scene;

inline constexpr const char* kSandboxSceneName = "Sandbox";
void BuildSandboxScene(Scene& scene);

}  // namespace dinosim
