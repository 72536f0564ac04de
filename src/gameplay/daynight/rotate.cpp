/*
 * Keeps its own angles and writes them whole each frame, replacing other turns of the node.
 */
#include "gameplay/daynight/rotate.h"

#include "platform/core/node.h"
#include "platform/core/time.h"

namespace dinosim {

void Rotate::Start() {
    angle = GetNode().eulerAngles();
}

void Rotate::Update() {
    angle.y += kDegreesPerSecond * Time::deltaTime();
    GetNode().SetEulerAngles(angle);
}

}  // namespace dinosim
