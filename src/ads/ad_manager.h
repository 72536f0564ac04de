#pragma once
// The one entry through which the game shows ads. It files the ad units placed under it by
// format and priority, starts the advertising network, has every unit load, and runs the
// start-up sequence that ends with an app-open ad and AdManagerInitializedEvent on the bus.
// Show requests try the high-priority unit of the format first and the low-priority one
// second; an app-open ad follows every return to the foreground. Which formats may show and
// the timed-interstitial interval come from the remote configuration, read once, 1 s after
// start. Run-wide single instance.
//
// Completing or failing a rewarded ad reaches RewardedVideoCompleted / RewardedVideoNotCompleted
// through the bus, so a callback given to ShowRewarded runs once for each rewarded ad watched
// to its end (and never for one closed early or one that failed to open).

#include <functional>
#include <map>
#include <vector>

#include "ads/abstract_ad.h"
#include "events/game_event.h"
#include "events/singelton.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/services/ad_network.h"

namespace dinosim {

class AdManager : public Singelton<AdManager> {
  public:
    using RewardedAdCompletedCallBackDelegate = std::function<void()>;

    static constexpr double kStartLoadingDelaySeconds = 0.5;
    static constexpr double kRemoteDataDelaySeconds = 1.0;

    bool debug = false;
    std::function<void()> OnRewardedVideoCompleted;
    RewardedAdCompletedCallBackDelegate _rewardedAdCompletedCallBackDelegate;
    bool IsAppInBackgroundForShowingAds = false;

    std::vector<Ref<AbstractAd>> allAds;
    Ref<AbstractAd> bannerAd;
    Ref<AbstractAd> mRecAd;
    std::map<AdPriority, Ref<AbstractAd>> InterstitialDictionary;
    std::map<AdPriority, Ref<AbstractAd>> RewardedDictionary;
    std::map<AdPriority, Ref<AbstractAd>> SplashDictionary;

    // Off until the remote switches are read (values set before then apply until that moment).
    bool IsAdShowBanner = false;
    bool IsAdShowMrec = false;
    bool IsAdShowInterstitial = false;
    bool IsAdShowRewarded = false;
    bool IsAdShowAppOpen = false;
    int AdTimer = 60;

    bool IsInit() const { return isInit_; }

    void ShowSplash();
    void ShowInterstitial();
    void ShowRewarded(RewardedAdCompletedCallBackDelegate callback);
    bool IsRewardedReady() const;
    void HandleBanner(BannerFunctionToExecute action);
    void HandleMRec(BannerFunctionToExecute action);

    void RewardedVideoCompleted(const RewardedVideoCompletedEvent& e);
    void RewardedVideoNotCompleted(const RewardedVideoNotCompletedEvent& e);
    void RefreshReferences();
    void Log(std::string_view message) const;

    void OnAppStateChanged(AppState state);

    void Start() override;
    void OnDestroy() override;

  private:
    void AssignReferences();
    void StartLoadingWithDelay();
    void loadRemoteData();
    void InitAdSdk();
    Routine LoadAllAds();
    Routine LoadNextScene(bool byPassLoadingTime);

    // One attempt of a format at one priority; true when the unit was asked to show.
    bool TryShow(std::map<AdPriority, Ref<AbstractAd>>& units, AdPriority priority,
                 const char* missingMessage, const char* loadMessage);
    void HandleBannerUnit(bool allowed, const Ref<AbstractAd>& unit,
                          BannerFunctionToExecute action);

    bool isInit_ = false;
    Event<AppState>::Id appStateListener_ = 0;
};

}  // namespace dinosim
