#pragma once
// Named scenes built by registered builders. Loading replaces the active scene at the end of
// the frame (stage 7): the old scene's nodes are destroyed with their callbacks, then the
// builder fills a fresh scene. Nodes marked DontDestroyOnLoad live in the persistent scene and
// survive. An asynchronous load reports progress (0 → 0.9 while preparing, 1 when done) and
// can hold at 0.9 until activation is allowed, as loading screens expect.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dinosim {

class Engine;
class Scene;

using SceneBuilder = std::function<void(Scene&)>;

struct AsyncSceneLoad {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::function<void()> completed;
};

class SceneManager {
  public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // Builders known to every engine (the game registers its scenes once at start-up).
    static void RegisterBuilder(const std::string& name, SceneBuilder builder);
    static bool HasBuilder(const std::string& name);
    static std::vector<std::string> BuilderNames();

    Scene& ActiveScene() { return *active_; }
    Scene& PersistentScene() { return *persistent_; }

    // Switches at the end of this frame. False (and an error on the log) for an unknown name.
    // A scene that then fails to build ends the run with status 2 and its problem on the log.
    bool LoadScene(const std::string& name);
    // Prepares over the next frames and switches once activation is allowed.
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name);
    // Builds the named scene at once, replacing the active one (start-up and tests). False
    // for an unknown name, or when the builder failed (the scene is left empty and its
    // buildProblem() says why).
    bool LoadSceneNow(const std::string& name);

    // Stage 7 of the frame.
    void ApplyPendingSwitch();

  private:
    bool Switch(const std::string& name);
    void SwitchOrQuit(const std::string& name);

    Engine& engine_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::string pendingName_;
    bool pending_ = false;
    std::shared_ptr<AsyncSceneLoad> async_;
    int asyncFramesPrepared_ = 0;
};

}  // namespace dinosim
