#pragma once
// A system the frame loop drives at fixed points of the frame (physics, animation, input,
// audio, rendering). Modules are owned by the engine and called in the order they were added.

namespace dinosim {

class Node;

class EngineModule {
  public:
    virtual ~EngineModule() = default;

    virtual void BeginFrame() {}              // stage 1: platform events, input sampling
    virtual void FixedStep(double /*dt*/) {}  // stage 2: after every FixedUpdate of the step
    virtual void AfterFixedStep() {}          // stage 2: trigger and contact callbacks
    virtual void Animate(double /*dt*/) {}    // stage 4
    virtual void Present() {}                 // stage 6: visibility, drawing
    virtual void NodeDeactivated(Node&) {}    // a node left the active hierarchy
    virtual void NodeDestroyed(Node&) {}      // a node is about to be freed
};

}  // namespace dinosim
