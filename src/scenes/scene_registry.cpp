/*
 * Keeps one table with the name, builder and help line of each scene, and passes the names and
 * builders on to the SceneManager so that scenes can be loaded by name.
 */
#include "scenes/scene_registry.h"

#include "platform/render/render_test_scene.h"
#include "scenes/ads_lab_scene.h"
#include "scenes/ecosystem/ecosystem_scene.h"
#include "scenes/parade/parade_scene.h"
#include "scenes/sandbox_scene.h"
#include "scenes/viewer_scene.h"
#include "scenes/views/views_scene.h"

namespace dinosim {

const std::vector<GameScene>& GameScenes() {
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const std::vector<GameScene> scenes = {
        {kParadeSceneName, BuildParadeScene,
         "one creature of every species on the island, driven through its gaits"},
        {kEcosystemSceneName, BuildEcosystemScene,
         "200 creatures of mixed species living on the island on their own"},
        {kViewerSceneName, BuildViewerScene, "the island alone, with a free camera"},
        {kSandboxSceneName, BuildSandboxScene,
         "play a creature (--species) on the island among AI creatures of many species"},
        {"RenderTest", BuildRenderTestScene, "three boxes on a green ground, to check drawing"},
        {kAdsLabSceneName, BuildAdsLabScene,
         "the ad layer alone: buttons per ad format and the live state of every ad unit"},
        {kViewsSceneName, BuildViewsScene,
         "the front end's screens, popup and top bar switching with fades"},
    };
    return scenes;
}

void RegisterGameScenes() {
    for (const GameScene& scene : GameScenes()) {
        SceneManager::RegisterBuilder(scene.name, scene.build);
    }
}

// Until the game's own scenes exist, a run starts in the Sandbox, playing a creature.
std::string FirstSceneName() {
    // This has to be a name from the table above, since those are the ones RegisterGameScenes
    // gives a builder.
    return kSandboxSceneName;
}

}  // namespace dinosim
