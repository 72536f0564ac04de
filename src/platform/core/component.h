#pragma once
// A behaviour attached to a node. The engine calls its hooks in the frame's order (see
// docs/frame_order.md): Awake when it first becomes active, OnEnable/OnDisable as its node or
// its own flag changes, Start before its first step or frame, then FixedUpdate per physics
// step, Update per frame, LateUpdate after animation, OnGUI in the GUI pass, and OnDestroy
// when it is destroyed at the end of a frame. Physics calls the trigger and collision hooks
// after each step. Components are owned by their node.

#include <array>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "platform/core/object_registry.h"
#include "platform/core/ref.h"

namespace dinosim {

class Node;
class Engine;
class Routine;
struct Collision;
struct TriggerEvent;

using RoutineId = std::uint64_t;

// The per-frame and physics hooks a component's class overrides. The engine calls a hook only
// on components whose class has its own: thousands of creatures' parts that leave Update or
// OnCollisionStay empty cost nothing for it.
enum ComponentHook : std::uint16_t {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookOnGUI = 1u << 3,
    kHookTriggerEnter = 1u << 4,
    kHookTriggerStay = 1u << 5,
    kHookTriggerExit = 1u << 6,
    kHookCollisionEnter = 1u << 7,
    kHookCollisionStay = 1u << 8,
    kHookCollisionExit = 1u << 9,
    kAllHooks = (1u << 10) - 1,
};

class Component : public Object {
  public:
    ~Component() override;

    Node& GetNode() const { return *node_; }
    // Whether this component's class overrides any of the given hooks.
    bool Implements(std::uint16_t hooks) const { return (hooks_ & hooks) != 0; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its node active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Deferred routines owned by this component: they stop when it is destroyed or its node is
    // deactivated. The routine runs at once up to its first wait.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    // Calls `fn` after `delaySeconds` of game time (or real time); never once this is destroyed.
    RoutineId Invoke(std::function<void()> fn, double delaySeconds, bool realTime = false);
    void CancelInvoke(RoutineId id);

    // Leaves this component out of FixedUpdate until the physics step numbered `step`
    // (Time::fixedStepCount()): a component that knows it has nothing to do for a while (a far
    // creature between its looks around) is then passed over without being touched. Going
    // live again, or Engine::ResumeFixedUpdates(), ends the pause.
    void PauseFixedUpdateUntil(std::uint64_t step);

    // Asked of a component a few places ahead of its FixedUpdate in the pass, in stages 0 to 3
    // (six, four, two and one places ahead): one whose step reads cold memory through links
    // asks for it here, each stage reading only what an earlier one asked for (stage 0 no more
    // than the component's own address). Changes nothing.
    virtual void PrefetchFixedUpdate(int stage) const { (void)stage; }
    // Asked of the receivers of a collision a little before it goes out: what the receivers on
    // the other side will read of this one (a creature: where its head is). Changes nothing.
    virtual void PrefetchTouched() const {}

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics hooks, delivered after the step that produced them.
    virtual void OnTriggerEnter(const TriggerEvent&) {}
    virtual void OnTriggerStay(const TriggerEvent&) {}
    virtual void OnTriggerExit(const TriggerEvent&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}

  protected:
    Component() = default;

  private:
    friend class Node;
    friend class Engine;
    friend void Destroy(Component&);

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable delivered and not yet OnDisable
    bool destroyPending_ = false;
    std::uint16_t hooks_ = kAllHooks;  // set from the class by Node::AddComponent
    // Positions in the engine's live lists (all live components, then one list per hook).
    std::array<std::uint32_t, 5> listIndex_{0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
                                            0xffffffffu};
};

// The hooks class T overrides, worked out at compile time: a hook T does not declare anywhere
// below Component still has Component's member type. A hook T hides from us counts as its own.
template <class T>
constexpr std::uint16_t HooksOf() {
    std::uint16_t hooks = 0;
    auto note = [&hooks](bool own, ComponentHook hook) {
        if (own) hooks |= hook;
    };
#define DINOSIM_NOTE_HOOK(name, hook)                                                \
    if constexpr (requires { &T::name; })                                            \
        note(!std::is_same_v<decltype(&T::name), decltype(&Component::name)>, hook); \
    else                                                                             \
        note(true, hook);
    DINOSIM_NOTE_HOOK(FixedUpdate, kHookFixedUpdate)
    DINOSIM_NOTE_HOOK(Update, kHookUpdate)
    DINOSIM_NOTE_HOOK(LateUpdate, kHookLateUpdate)
    DINOSIM_NOTE_HOOK(OnGUI, kHookOnGUI)
    DINOSIM_NOTE_HOOK(OnTriggerEnter, kHookTriggerEnter)
    DINOSIM_NOTE_HOOK(OnTriggerStay, kHookTriggerStay)
    DINOSIM_NOTE_HOOK(OnTriggerExit, kHookTriggerExit)
    DINOSIM_NOTE_HOOK(OnCollisionEnter, kHookCollisionEnter)
    DINOSIM_NOTE_HOOK(OnCollisionStay, kHookCollisionStay)
    DINOSIM_NOTE_HOOK(OnCollisionExit, kHookCollisionExit)
#undef DINOSIM_NOTE_HOOK
    return hooks;
}

}  // namespace dinosim
