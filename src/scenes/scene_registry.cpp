#include "scenes/scene_registry.h"

#include "platform/render/render_test_scene.h"
#include "platform/scene/scene_manager.h"
#include "scenes/sandbox_scene.h"

namespace dinosim {

void RegisterGameScenes() {
    SceneManager::RegisterBuilder(kSandboxSceneName, BuildSandboxScene);
    SceneManager::RegisterBuilder("RenderTest", BuildRenderTestScene);
}

std::string FirstSceneName() {
    return kSandboxSceneName;
}

}  // namespace dinosim
