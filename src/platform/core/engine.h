#pragma once
// The engine: owns time, the modules, the scenes, the routine scheduler and the main-thread
// queue, and runs one frame at a time in a fixed order (docs/frame_order.md):
//   1. main-thread queue, module BeginFrame (input)      2. fixed steps: FixedUpdate → physics →
//   callbacks   3. Update, due routines and delayed calls, tweens   4. animation   5. LateUpdate
//   6. visibility and drawing, GUI pass   7. deferred destroys, then a pending scene switch.
// One engine exists at a time; `Engine::Current()` reaches it (the engine's registry).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/frame_profile.h"
#include "platform/core/main_thread.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"

namespace dinosim {

class Component;
class Node;
class Scene;
class SceneManager;
class TweenManager;

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // Runs one frame that took `realDeltaSeconds` of real time.
    void RunFrame(double realDeltaSeconds);

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    RoutineScheduler& routines() { return routines_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    SceneManager& scenes() { return *scenes_; }
    TweenManager& tweens() { return *tweens_; }

    // The active scene (where new nodes go) and the one for nodes that survive loads.
    Scene& activeScene();
    Scene& persistentScene();

    template <class M>
    M& AddModule(std::unique_ptr<M> module) {
        M& ref = *module;
        modules_.push_back(std::move(module));
        return ref;
    }
    template <class M>
    M* GetModule() const {
        for (const auto& m : modules_) {
            if (auto* found = dynamic_cast<M*>(m.get())) return found;
        }
        return nullptr;
    }

    // Calls `fn` on every module in order; modules added meanwhile are reached too.
    template <class Fn>
    void ForEachModule(Fn&& fn) {
        for (std::size_t i = 0; i < modules_.size(); ++i) fn(*modules_[i]);
    }

    void RequestQuit(int exitCode = 0) { quitCode_ = exitCode; }
    std::optional<int> quitRequested() const { return quitCode_; }

    // Every component paused by PauseFixedUpdateUntil gets its FixedUpdate again from the next
    // step on: for a change of the conditions the paused ones rely on (a setting, a manager
    // that goes away).
    void ResumeFixedUpdates();

    // Counts for reports and tests.
    std::size_t liveComponentCount() const;
    // Time per stage of the frame, when switched on (benchmarks, tools).
    FrameProfile& profile() { return profile_; }

  private:
    friend class Node;
    friend class Component;
    friend class Scene;
    friend class SceneManager;
    friend void Destroy(Component&);

    // Live lists: components enabled on active nodes, in the order they went live; all of them,
    // and per hook those whose class overrides it.
    enum LiveList : std::size_t { kAllLive, kFixedList, kUpdateList, kLateList, kGuiList, kLists };
    void GoLive(Component& c);
    void LeaveLive(Component& c);
    void PauseFixedUpdate(Component& c, std::uint64_t untilStep);
    void RunFixedUpdates();
    void ScheduleStart(Component& c);
    void RunPendingStarts();
    template <class Fn>
    void ForEachLive(LiveList list, Fn&& fn);
    void CompactLive();

    void QueueDestroy(Node& node);
    void QueueDestroy(Component& component);
    void FlushDestroys();
    void DestroyNodeNow(Node& node);
    void DestroyComponentNow(Component& component);
    void NotifyDeactivated(Node& node);

    void RunFixedSteps();

    TimeState time_;
    FrameProfile profile_;
    double fixedAccumulator_ = 0;
    RoutineScheduler routines_;
    MainThreadQueue mainThread_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<TweenManager> tweens_;

    std::array<std::vector<Component*>, kLists> live_;
    // Beside the FixedUpdate list, slot for slot: the first step each component is called in
    // again (0: every step). Read without touching the paused components themselves.
    std::vector<std::uint64_t> fixedResumeStep_;
    int liveIterating_ = 0;
    bool liveHasHoles_ = false;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<NodeRef> pendingNodeDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
    std::optional<int> quitCode_;
    Engine* previous_ = nullptr;
};

}  // namespace dinosim
