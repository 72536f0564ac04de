#pragma once
// A countdown component (the revive screen's): counts scaled game time down while running,
// shows the elapsed fraction on an optional fill image and the whole seconds left on an
// optional label, and raises OnTimerComplete once when it reaches 0.

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace dinosim {

class UIImage;
class UIText;

class TimerAction : public Component {
  public:
    float timerDuration = 60;
    bool autoStart = true;
    Event<> OnTimerComplete;
    Ref<UIImage> timerFillImage;
    Ref<UIText> timerText;

    float Duration() const { return timerDuration; }
    float RemainingTime() const { return currentTime_; }
    bool IsRunning() const { return isRunning_; }

    void StartTimer();
    void StopTimer() { isRunning_ = false; }
    void ResetTimer();
    void ChangeTimerSeconds(float newDuration);

    void OnEnable() override;
    void Update() override;

  private:
    void RefreshDisplay();

    float currentTime_ = 0;
    bool isRunning_ = false;
};

}  // namespace dinosim
