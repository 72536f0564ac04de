/*
 * Gives game code the current engine's clock, looked up afresh on each call; while a fixed step
 * runs, time() and deltaTime() switch to the fixed clock.
 */
#include "platform/core/time.h"

#include "platform/core/engine.h"

namespace dinosim::Time {

namespace {
const TimeState& Now() {
    return Engine::Current().time();
}
}  // namespace

float time() {
    return static_cast<float>(Now().inFixedStep ? Now().fixedTime : Now().time);
}
float deltaTime() {
    return static_cast<float>(Now().inFixedStep ? Now().fixedDeltaTime : Now().deltaTime);
}
float fixedDeltaTime() {
    return static_cast<float>(Now().fixedDeltaTime);
}
float unscaledTime() {
    return static_cast<float>(Now().unscaledTime);
}
float unscaledDeltaTime() {
    return static_cast<float>(Now().unscaledDeltaTime);
}
float timeScale() {
    return static_cast<float>(Now().timeScale);
}
void SetTimeScale(float scale) {
    // A negative scale is stored as 0, so -1 freezes game time instead of running it backwards.
    Engine::Current().time().timeScale = scale < 0 ? 0 : scale;
}
std::uint64_t frameCount() {
    return Now().frameCount;
}
std::uint64_t fixedStepCount() {
    return Now().fixedStepCount;
}
double realtimeSinceStartup() {
    return Now().unscaledTime;
}

}  // namespace dinosim::Time
