#include "platform/window/application.h"

namespace dinosim::Application {

namespace {
// The engine's frame-rate registry: the target the windowed loop paces to.
int g_targetFrameRate = -1;
}  // namespace

void SetTargetFrameRate(int framesPerSecond) {
    g_targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}

int targetFrameRate() {
    return g_targetFrameRate;
}

}  // namespace dinosim::Application
