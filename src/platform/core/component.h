#pragma once
// A behaviour attached to a node. The engine calls its hooks in the frame's order (see
// docs/frame_order.md): Awake when it first becomes active, OnEnable/OnDisable as its node or
// its own flag changes, Start before its first step or frame, then FixedUpdate per physics
// step, Update per frame, LateUpdate after animation, OnGUI in the GUI pass, and OnDestroy
// when it is destroyed at the end of a frame. Physics calls the trigger and collision hooks
// after each step. Components are owned by their node.

#include <cstdint>
#include <functional>

#include "platform/core/object_registry.h"
#include "platform/core/ref.h"

namespace dinosim {

class Node;
class Engine;
class Routine;
struct Collision;
struct TriggerEvent;

using RoutineId = std::uint64_t;

class Component : public Object {
  public:
    ~Component() override;

    Node& GetNode() const { return *node_; }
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
    std::uint32_t listIndex_ = 0xffffffffu;  // position in the engine's live list
};

}  // namespace dinosim
