#pragma once
// Spins its node about the vertical axis, 100 degrees per second of game time, keeping the
// pitch and roll it started with.

#include "platform/core/component.h"
#include "platform/math/types.h"

namespace dinosim {

class Rotate : public Component {
  public:
    static constexpr float kDegreesPerSecond = 100;
    Vec3 angle{0};  // Euler angles (pitch, yaw, roll), degrees

    void Start() override;
    void Update() override;
};

}  // namespace dinosim
