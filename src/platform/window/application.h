#pragma once
// App-wide frame pacing the game sets (the settings menu, phones' battery saving): a target
// frame rate the windowed loop honours by sleeping. −1 (the default) means as fast as the
// display's vsync allows. Headless runs ignore it. Main thread only.

namespace dinosim::Application {

// Values of 0 or below mean "no target" (stored as −1).
void SetTargetFrameRate(int framesPerSecond);
int targetFrameRate();

}  // namespace dinosim::Application
