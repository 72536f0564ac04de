#include "platform/scene/scene_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace dinosim {

namespace {

// The engine's scene registry: builders by name, shared by every engine of the process.
std::map<std::string, SceneBuilder>& Builders() {
    static std::map<std::string, SceneBuilder> builders;
    return builders;
}

}  // namespace

SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      persistent_(std::make_unique<Scene>(engine, "DontDestroyOnLoad")),
      active_(std::make_unique<Scene>(engine, "Untitled")) {}

SceneManager::~SceneManager() {
    active_.reset();
    persistent_.reset();
}

void SceneManager::RegisterBuilder(const std::string& name, SceneBuilder builder) {
    Builders()[name] = std::move(builder);
}

bool SceneManager::HasBuilder(const std::string& name) {
    return Builders().count(name) > 0;
}

std::vector<std::string> SceneManager::BuilderNames() {
    std::vector<std::string> names;
    for (const auto& [name, builder] : Builders()) names.push_back(name);
    return names;
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!HasBuilder(name)) {
        Log::Error("Scene '" + name + "' does not exist");
        return false;
    }
    pendingName_ = name;
    pending_ = true;
    return true;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!HasBuilder(name)) {
        Log::Error("Scene '" + name + "' does not exist");
        return nullptr;
    }
    async_ = std::make_shared<AsyncSceneLoad>();
    async_->sceneName = name;
    asyncFramesPrepared_ = 0;
    return async_;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    if (!HasBuilder(name)) {
        Log::Error("Scene '" + name + "' does not exist");
        return false;
    }
    return Switch(name);
}

void SceneManager::ApplyPendingSwitch() {
    if (pending_) {
        pending_ = false;
        SwitchOrQuit(pendingName_);
    }
    if (!async_) return;
    // Preparation takes a few frames so that a loading screen can show its progress.
    constexpr int kPrepareFrames = 3;
    if (asyncFramesPrepared_ < kPrepareFrames) {
        ++asyncFramesPrepared_;
        async_->progress = 0.9f * static_cast<float>(asyncFramesPrepared_) / kPrepareFrames;
        return;
    }
    if (!async_->allowSceneActivation) return;
    std::shared_ptr<AsyncSceneLoad> load = std::move(async_);
    SwitchOrQuit(load->sceneName);
    load->progress = 1;
    load->isDone = true;
    if (load->completed) load->completed();
}

bool SceneManager::Switch(const std::string& name) {
    // The old scene's nodes see their callbacks while the new one does not exist yet.
    active_->DestroyAllNow();
    active_ = std::make_unique<Scene>(engine_, name);
    Builders()[name](*active_);
    if (active_->buildProblem().empty()) return true;
    active_->DestroyAllNow();
    return false;
}

// A scene the running game cannot build leaves nothing to play: the run ends, as it would
// have at start, with the problem on the log.
void SceneManager::SwitchOrQuit(const std::string& name) {
    if (Switch(name)) return;
    Log::Error("Scene '" + name + "' cannot be built: " + active_->buildProblem());
    engine_.RequestQuit(2);
}

}  // namespace dinosim
