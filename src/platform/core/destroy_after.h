#pragma once
// Destroys its node after a delay of game time (short-lived effects such as a blood burst).

#include "platform/core/component.h"
#include "platform/core/node.h"

namespace dinosim {

class DestroyAfter final : public Component {
  public:
    explicit DestroyAfter(double seconds) : seconds_(seconds) {}
    void Start() override {
        Invoke([this] { GetNode().Destroy(); }, seconds_);
    }

  private:
    double seconds_;
};

}  // namespace dinosim
