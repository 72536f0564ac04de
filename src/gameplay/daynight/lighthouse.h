#pragma once
// Turns a lighthouse's lamp about its own vertical axis, 40 degrees per second of game time,
// after animation.

#include "platform/core/component.h"

namespace dinosim {

class Lighthouse : public Component {
  public:
    static constexpr float kDegreesPerSecond = 40;
    void LateUpdate() override;
};

}  // namespace dinosim
