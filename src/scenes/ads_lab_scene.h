#pragma once
// "AdsLab": the advertising layer on its own, for a person to try and for tests. Buttons ask
// the ad manager for each format (and send the app to the background and back); a live list
// shows every unit's state, the manager's switches, the network's counts and the ad events
// seen on the bus. Headless, it asks for every format in turn on a schedule.

#include <deque>
#include <string>

#include "events/game_event.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace dinosim {

class Scene;
class UIText;

inline constexpr const char* kAdsLabSceneName = "AdsLab";

void BuildAdsLabScene(Scene& scene);

class AdsLabController : public Component {
  public:
    // Headless: seconds of game time between two requests (interstitial, rewarded, app-open,
    // in turn). 0 switches the schedule off.
    double requestInterval = 5;
    bool requestOnSchedule = false;

    Ref<UIText> unitsText;
    Ref<UIText> countsText;
    Ref<UIText> eventsText;

    void RequestAppOpen();
    void RequestInterstitial();
    void RequestRewarded();
    void RequestRewardedWithCallback();
    void GoToBackgroundAndBack();

    int callbacksRun() const { return callbacksRun_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Note(std::string line);
    void Refresh();
    void OnShowing(const RewardedVideoShowing&);
    void OnCompleted(const RewardedVideoCompletedEvent&);
    void OnNotCompleted(const RewardedVideoNotCompletedEvent&);
    void OnInitialized(const AdManagerInitializedEvent&);

    std::deque<std::string> events_;
    double nextRequest_ = 0;
    int scheduled_ = 0;
    int callbacksRun_ = 0;
};

}  // namespace dinosim
