/*
 * Holds the target rate by moving a deadline forward one period per tick and sleeping until it.
 */
#include "platform/window/frame_pacer.h"

#include <thread>

#include "platform/window/application.h"

namespace dinosim {

double FramePacer::Tick() {
    const int target = Application::targetFrameRate();
    Clock::time_point now = Clock::now();
    if (started_ && target > 0) {
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / target));
        // Counted from the old deadline, not from now: at 50 fps, waking 3 ms late leaves the next
        // frame 17 of its 20 ms.
        deadline_ += period;
        // After a long stall, start pacing afresh instead of racing to catch up.
        if (deadline_ < now - period) deadline_ = now;
        if (deadline_ > now) {
            std::this_thread::sleep_until(deadline_);
            now = Clock::now();
        }
    } else {
        deadline_ = now;
    }
    const double delta = started_ ? std::chrono::duration<double>(now - last_).count() : 0.0;
    last_ = now;
    started_ = true;
    return delta;
}

}  // namespace dinosim
