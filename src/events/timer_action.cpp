/*
 * Runs a countdown from timerDuration to 0, one frame's time at a time, and shows its progress
 * before announcing the end.
 */
#include "events/timer_action.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/time.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace dinosim {

void TimerAction::OnEnable() {
    if (autoStart) {
        currentTime_ = timerDuration;
        isRunning_ = true;
    } else {
        isRunning_ = false;
    }
}

void TimerAction::StartTimer() {
    // A countdown stopped with time left resumes from there; only one at 0 starts over.
    if (currentTime_ <= 0) currentTime_ = timerDuration;
    isRunning_ = true;
}

void TimerAction::ResetTimer() {
    currentTime_ = timerDuration;
    isRunning_ = true;
}

void TimerAction::ChangeTimerSeconds(float newDuration) {
    timerDuration = currentTime_ = std::max(0.0f, newDuration);
    isRunning_ = true;
}

void TimerAction::Update() {
    if (!isRunning_) return;
    currentTime_ -= Time::deltaTime();
    const bool finished = currentTime_ <= 0;
    if (finished) {
        currentTime_ = 0;
        isRunning_ = false;
    }
    RefreshDisplay();
    // Raised last, with the running flag already cleared, so a listener that calls ResetTimer
    // restarts the countdown for the next frame.
    if (finished) OnTimerComplete.Invoke();
}

void TimerAction::RefreshDisplay() {
    if (UIImage* fill = timerFillImage.Get()) {
        // A zero-length countdown is complete; never divide by its zero duration.
        fill->SetFillAmount(timerDuration > 0 ? 1 - currentTime_ / timerDuration : 1);
    }
    if (UIText* label = timerText.Get()) {
        // Rounded up, so 0.2 seconds left still shows 1.
        label->text = std::to_string(static_cast<int>(std::ceil(currentTime_)));
    }
}

}  // namespace dinosim
