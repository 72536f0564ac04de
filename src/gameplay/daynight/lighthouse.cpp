/*
 * Adds a yaw step scaled by frame time, so speed ignores frame rate.
 */
#include "gameplay/daynight/lighthouse.h"

#include "platform/core/node.h"
#include "platform/core/time.h"

namespace dinosim {

void Lighthouse::LateUpdate() {
    GetNode().Rotate(Vec3(0, kDegreesPerSecond * Time::deltaTime(), 0));
}

}  // namespace dinosim
