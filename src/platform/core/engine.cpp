#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/tween/tween_manager.h"

namespace dinosim {

namespace {
// The engine registry: the one engine of the process (tests make one per case).
Engine* g_current = nullptr;
constexpr double kStepEpsilon = 1e-9;
}  // namespace

Engine::Engine() : previous_(g_current) {
    g_current = this;
    tweens_ = std::make_unique<TweenManager>();
    scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
    // Scenes go first, while modules and the scheduler still exist for their callbacks.
    scenes_.reset();
    tweens_.reset();
    modules_.clear();
    g_current = previous_;
}

Engine& Engine::Current() {
    assert(g_current && "no engine exists");
    return *g_current;
}

Engine* Engine::TryCurrent() {
    return g_current;
}

Scene& Engine::activeScene() {
    return scenes_->ActiveScene();
}
Scene& Engine::persistentScene() {
    return scenes_->PersistentScene();
}

// --- the frame ---------------------------------------------------------------------------

void Engine::RunFrame(double realDeltaSeconds) {
    if (realDeltaSeconds < 0) realDeltaSeconds = 0;
    // 1. time, the main-thread queue and the platform (input sampling)
    ++time_.frameCount;
    time_.unscaledDeltaTime = realDeltaSeconds;
    time_.unscaledTime += realDeltaSeconds;
    time_.deltaTime = std::min(realDeltaSeconds, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;
    mainThread_.Drain();
    ForEachModule([&](EngineModule& m) { m.BeginFrame(); });
    RunPendingStarts();

    // 2. fixed steps
    RunFixedSteps();

    // 3. frame callbacks, routines and delayed calls, tweens
    RunPendingStarts();
    {
        StageTimer timer(profile_, FrameStage::Update);
        ForEachLive(kUpdateList, [](Component& c) { c.Update(); });
        routines_.Tick();
        tweens_->Advance(time_.deltaTime, time_.unscaledDeltaTime);
    }

    // 4. animation
    {
        StageTimer timer(profile_, FrameStage::Animation);
        ForEachModule([&](EngineModule& m) { m.Animate(time_.deltaTime); });
    }

    // 5. after animation
    {
        StageTimer timer(profile_, FrameStage::Posing);
        ForEachLive(kLateList, [](Component& c) { c.LateUpdate(); });
    }

    // 6. visibility and drawing, then the GUI pass
    {
        StageTimer timer(profile_, FrameStage::Visibility);
        ForEachModule([&](EngineModule& m) { m.Present(); });
        ForEachLive(kGuiList, [](Component& c) { c.OnGUI(); });
    }

    // 7. deferred destroys, then a pending scene switch
    FlushDestroys();
    scenes_->ApplyPendingSwitch();
    FlushDestroys();
}

void Engine::RunFixedSteps() {
    fixedAccumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    if (step <= 0) return;
    while (fixedAccumulator_ + kStepEpsilon >= step) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        {
            StageTimer timer(profile_, FrameStage::Scripts);
            RunFixedUpdates();
        }
        ForEachModule([&](EngineModule& m) { m.FixedStep(step); });
        {
            StageTimer timer(profile_, FrameStage::Contacts);
            ForEachModule([&](EngineModule& m) { m.AfterFixedStep(); });
        }
        ++time_.fixedStepCount;
        time_.inFixedStep = false;
        RunPendingStarts();
    }
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

// --- the live list -----------------------------------------------------------------------

namespace {
// Which hook each per-hook live list stands for (the first list holds every live component).
constexpr std::uint16_t kListHooks[] = {kAllHooks, kHookFixedUpdate, kHookUpdate, kHookLateUpdate,
                                        kHookOnGUI};
}  // namespace

template <class Fn>
void Engine::ForEachLive(LiveList list, Fn&& fn) {
    ++liveIterating_;
    // Components that go live during the pass get their first call in the next one.
    const std::vector<Component*>& items = live_[list];
    const std::size_t count = items.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = items[i];
        if (c && c->started_) fn(*c);
    }
    --liveIterating_;
    if (liveIterating_ == 0 && liveHasHoles_) CompactLive();
}

// The FixedUpdate pass, like ForEachLive, passing over paused components by their resume step
// alone. Components lie apart in memory and each step reads its own links cold: the component
// eight places ahead is asked for, and the ones six, four, two and one ahead ask for what their
// step reads (Component::PrefetchFixedUpdate), so the misses of the next ones overlap.
void Engine::RunFixedUpdates() {
    ++liveIterating_;
    const std::vector<Component*>& items = live_[kFixedList];
    const std::uint64_t now = time_.fixedStepCount;
    const std::size_t count = items.size();
    const auto due = [&](std::size_t k) -> const Component* {
        if (k >= count || fixedResumeStep_[k] > now) return nullptr;
        const Component* c = items[k];
        return c && c->started_ ? c : nullptr;
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 8 < count && fixedResumeStep_[i + 8] <= now) __builtin_prefetch(items[i + 8]);
        if (const Component* ahead = due(i + 6)) ahead->PrefetchFixedUpdate(0);
        if (const Component* ahead = due(i + 4)) ahead->PrefetchFixedUpdate(1);
        if (const Component* ahead = due(i + 2)) ahead->PrefetchFixedUpdate(2);
        if (const Component* ahead = due(i + 1)) ahead->PrefetchFixedUpdate(3);
        if (fixedResumeStep_[i] > now) continue;
        Component* c = items[i];
        if (c && c->started_) c->FixedUpdate();
    }
    --liveIterating_;
    if (liveIterating_ == 0 && liveHasHoles_) CompactLive();
}

void Engine::PauseFixedUpdate(Component& c, std::uint64_t untilStep) {
    const std::uint32_t at = c.listIndex_[kFixedList];
    if (at < fixedResumeStep_.size() && live_[kFixedList][at] == &c)
        fixedResumeStep_[at] = untilStep;
}

void Engine::ResumeFixedUpdates() {
    std::fill(fixedResumeStep_.begin(), fixedResumeStep_.end(), 0);
}

void Engine::GoLive(Component& c) {
    c.live_ = true;
    for (std::size_t k = 0; k < kLists; ++k) {
        if (k != kAllLive && !(c.hooks_ & kListHooks[k])) continue;
        c.listIndex_[k] = static_cast<std::uint32_t>(live_[k].size());
        live_[k].push_back(&c);
        if (k == kFixedList) fixedResumeStep_.push_back(0);
    }
}

void Engine::LeaveLive(Component& c) {
    c.live_ = false;
    for (std::size_t k = 0; k < kLists; ++k) {
        std::vector<Component*>& items = live_[k];
        const std::uint32_t at = c.listIndex_[k];
        if (at < items.size() && items[at] == &c) {
            items[at] = nullptr;
            if (k == kFixedList) fixedResumeStep_[at] = 0;
            liveHasHoles_ = true;
        }
        c.listIndex_[k] = 0xffffffffu;
    }
    // The holes go at the end of the next pass over the lists: compacting here would make
    // unloading a scene of thousands of components quadratic.
}

void Engine::CompactLive() {
    for (std::size_t k = 0; k < kLists; ++k) {
        std::vector<Component*>& items = live_[k];
        std::size_t out = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            Component* c = items[i];
            if (!c) continue;
            c->listIndex_[k] = static_cast<std::uint32_t>(out);
            if (k == kFixedList) fixedResumeStep_[out] = fixedResumeStep_[i];
            items[out++] = c;
        }
        items.resize(out);
        if (k == kFixedList) fixedResumeStep_.resize(out);
    }
    liveHasHoles_ = false;
}

std::size_t Engine::liveComponentCount() const {
    const auto& all = live_[kAllLive];
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [](Component* c) { return c != nullptr; }));
}

void Engine::ScheduleStart(Component& c) {
    if (!c.started_) pendingStart_.emplace_back(&c);
}

void Engine::RunPendingStarts() {
    // Start may create components that need their own Start in the same pass.
    while (!pendingStart_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStart_);
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c || c->started_ || !c->live_ || c->destroyPending_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

// --- destruction -------------------------------------------------------------------------

void Engine::QueueDestroy(Node& node) {
    pendingNodeDestroys_.emplace_back(&node);
}
void Engine::QueueDestroy(Component& c) {
    pendingComponentDestroys_.emplace_back(&c);
}

void Engine::FlushDestroys() {
    // OnDestroy may destroy more; keep going until nothing is pending.
    while (!pendingNodeDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        std::vector<Ref<Component>> components;
        components.swap(pendingComponentDestroys_);
        for (auto& ref : components) {
            if (Component* c = ref.Get()) DestroyComponentNow(*c);
        }
        std::vector<NodeRef> nodes;
        nodes.swap(pendingNodeDestroys_);
        for (auto& ref : nodes) {
            if (Node* n = ref.Get()) DestroyNodeNow(*n);
        }
    }
}

namespace {

void NotifyDestroyed(Node& node, Engine& engine) {
    for (std::size_t i = 0; i < node.childCount(); ++i) NotifyDestroyed(*node.GetChild(i), engine);
    engine.ForEachModule([&](EngineModule& m) { m.NodeDestroyed(node); });
}

}  // namespace

void Engine::DestroyNodeNow(Node& node) {
    node.destroyPending_ = true;
    if (node.activeInHierarchy()) node.DeactivateTree();
    // OnDestroy only for components that woke up; a woken component may not stay silent.
    std::vector<Component*> woken;
    std::function<void(Node&)> collect = [&](Node& n) {
        for (auto& a : n.components_) {
            if (a.component->awoken_) woken.push_back(a.component.get());
        }
        for (auto& child : n.children_) collect(*child);
    };
    collect(node);
    std::vector<Ref<Component>> refs(woken.begin(), woken.end());
    for (auto& ref : refs) {
        if (Component* c = ref.Get()) c->OnDestroy();
    }
    NotifyDestroyed(node, *this);
    std::unique_ptr<Node> owned = node.DetachFromParent();
    owned.reset();
}

void Engine::DestroyComponentNow(Component& c) {
    c.destroyPending_ = true;
    if (c.live_) {
        LeaveLive(c);
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    Node& node = *c.node_;
    auto& list = node.components_;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& a) { return a.component.get() == &c; });
    if (it != list.end()) {
        list.erase(it);
        node.NoteComponentsChanged();
    }
}

void Engine::NotifyDeactivated(Node& node) {
    ForEachModule([&](EngineModule& m) { m.NodeDeactivated(node); });
}

}  // namespace dinosim
