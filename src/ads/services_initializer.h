#pragma once
// Starts the engine vendor's services core once, when its object is created, without waiting
// for it; nothing in the game depends on the result, which is only logged.

#include <functional>

#include "platform/core/component.h"

namespace dinosim {

class ServicesInitializer : public Component {
  public:
    // Starts the core; `done` (optional) runs on the main thread after the result is logged.
    void InitializeServices(std::function<void()> done = {});

    void Awake() override { InitializeServices(); }
};

}  // namespace dinosim
