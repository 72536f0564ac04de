#include "scenes/scene_registry.h"

#include "platform/render/render_test_scene.h"
#include "platform/scene/scene_manager.h"
#include "scenes/parade/parade_scene.h"
#include "scenes/sandbox_scene.h"
#include "scenes/viewer_scene.h"

namespace dinosim {

void RegisterGameScenes() {
    SceneManager::RegisterBuilder(kSandboxSceneName, BuildSandboxScene);
    SceneManager::RegisterBuilder("RenderTest", BuildRenderTestScene);
    SceneManager::RegisterBuilder(kViewerSceneName, BuildViewerScene);
    SceneManager::RegisterBuilder(kParadeSceneName, BuildParadeScene);
}

// Until the game's own scenes exist, a run starts in the parade of all species.
std::string FirstSceneName() {
    return kParadeSceneName;
}

}  // namespace dinosim
