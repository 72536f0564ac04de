#pragma once
// Hooks the input registry into stage 1 of the frame: every frame starts by sampling the
// backends, so all game code of that frame sees the same keys and axes.

#include "platform/core/engine.h"
#include "platform/core/engine_module.h"
#include "platform/input/input_system.h"

namespace dinosim {

class InputModule final : public EngineModule {
  public:
    void BeginFrame() override {
        const TimeState& t = Engine::Current().time();
        InputSystem::Instance().BeginFrame(t.unscaledTime, t.time);
    }
};

}  // namespace dinosim
