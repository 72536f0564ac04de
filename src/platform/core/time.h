#pragma once
// Game time as the frame loop keeps it. Game time is scaled (a scale of 0 freezes it and the
// fixed steps); unscaled time follows the frames' real durations. During a fixed step
// `deltaTime` reads the fixed step length, as game code expects.

#include <cstdint>

namespace dinosim {

// The length of one fixed (physics) step unless a game changes it.
inline constexpr double kFixedStepSeconds = 0.02;

struct TimeState {
    double time = 0;               // game time at the start of this frame
    double deltaTime = 0;          // game seconds of this frame (fixed step length in a step)
    double unscaledTime = 0;       // real seconds of frames so far
    double unscaledDeltaTime = 0;  // real seconds of this frame
    double fixedTime = 0;          // game time of the last fixed step
    double fixedDeltaTime = kFixedStepSeconds;  // length of one fixed step
    double timeScale = 1;
    double maximumDeltaTime = 1.0 / 3.0;  // longest game time one frame may advance
    std::uint64_t frameCount = 0;
    std::uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

// Read-only view of the current engine's time, for game code.
namespace Time {
float time();
float deltaTime();
float fixedDeltaTime();
float unscaledTime();
float unscaledDeltaTime();
float timeScale();
void SetTimeScale(float scale);
std::uint64_t frameCount();
std::uint64_t fixedStepCount();
double realtimeSinceStartup();
}  // namespace Time

}  // namespace dinosim
