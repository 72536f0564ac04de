#pragma once
// Paces the windowed loop: call Tick() once per frame, before RunFrame; it sleeps as needed to
// hold Application::targetFrameRate() and returns the real seconds since the previous tick
// (the frame's real delta). The first tick returns 0.

#include <chrono>

namespace dinosim {

class FramePacer {
  public:
    double Tick();

  private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point last_{};
    Clock::time_point deadline_{};
    bool started_ = false;
};

}  // namespace dinosim
