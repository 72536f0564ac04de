/*
 * Runs the ad session: it starts the SDK, loads the units and decides which one to show. Start
 * subscribes to events, initialises the units, files them by format and priority, then leaves the
 * connectivity check and the remote flags to timers. When online, SDK start-up leads to loading
 * the units, while a separate routine waits and raises the initialized event whether or not the
 * SDK has answered. Show requests check the remote flag for their format, then try the Hi unit
 * before the Lo one. Rewarded results return as bus events that run or drop the single stored
 * callback.
 */
#include "ads/ad_manager.h"

#include <cstdint>

#include "ads/ad_events.h"
#include "ads/internet_checker.h"
#include "ads/remote_config.h"
#include "ads/remote_keys.h"
#include "ads/remote_services_setup.h"
#include "events/event_manager.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/services/platform_services.h"

namespace dinosim {

namespace {

// Replaces the first "{0}" only; text without one comes back unchanged.
std::string Filled(std::string text, const std::string& value) {
    const std::size_t at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, value);
    return text;
}

// The low 32 bits of a remote integer, read as a signed number.
float LowBitsAsSeconds(std::int64_t value) {
    // Worked values: 4294967301, which is 2^32 + 5, gives 5 seconds, and 4294967295 gives -1.
    return static_cast<float>(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value))));
}

}  // namespace

void AdManager::Log(std::string_view message) const {
    if (debug) dinosim::Log::Info(message);
}

void AdManager::Start() {
    // The callback holds a Ref and tests it, because a state change may arrive when the manager no
    // longer exists. The returned handle is kept for OnDestroy.
    appStateListener_ = ServicesModule::Get().ads().OnAppStateChanged.Subscribe(
        [self = Ref<AdManager>(this)](AppState state) {
            if (self) self->OnAppStateChanged(state);
        });
    EventManager::AddListener(this, &AdManager::RewardedVideoCompleted);
    EventManager::AddListener(this, &AdManager::RewardedVideoNotCompleted);
    // Units are initialised from last to first; entries whose unit is gone are skipped.
    for (auto it = allAds.rbegin(); it != allAds.rend(); ++it) {
        if (AbstractAd* unit = it->Get()) unit->InitializeAd();
    }
    AssignReferences();
    Invoke([this] { StartLoadingWithDelay(); }, kStartLoadingDelaySeconds);
    Invoke([this] { loadRemoteData(); }, kRemoteDataDelaySeconds);
}

void AdManager::OnDestroy() {
    EventManager::RemoveListener(this, &AdManager::RewardedVideoCompleted);
    EventManager::RemoveListener(this, &AdManager::RewardedVideoNotCompleted);
    // Uses Find and a null check where Start uses Get, so teardown copes with the services module
    // being absent.
    if (ServicesModule* services = ServicesModule::Find()) {
        services->ads().OnAppStateChanged.Unsubscribe(appStateListener_);
    }
}

// For the three formats kept in maps, the first unit filed under a priority stays, since
// try_emplace never overwrites. Banner and MREC have one slot each, so there the last unit in the
// list wins.
void AdManager::AssignReferences() {
    for (const Ref<AbstractAd>& ref : allAds) {
        AbstractAd* unit = ref.Get();
        if (!unit) continue;
        switch (unit->adType) {
            case AdType::RewardedVideo:
                RewardedDictionary.try_emplace(unit->adPriority, ref);
                break;
            case AdType::Splash:
                SplashDictionary.try_emplace(unit->adPriority, ref);
                break;
            case AdType::Interstitial:
                InterstitialDictionary.try_emplace(unit->adPriority, ref);
                break;
            case AdType::Banner:
                bannerAd = ref;
                break;
            case AdType::MREC:
                mRecAd = ref;
                break;
            default:
                break;
        }
    }
}

void AdManager::RefreshReferences() {
    allAds.clear();
    std::vector<AbstractAd*> found;
    GetNode().GetComponentsInChildren<AbstractAd>(found);
    for (AbstractAd* unit : found) allAds.emplace_back(unit);
    AssignReferences();
}

void AdManager::loadRemoteData() {
    RemoteConfig& config = *RemoteConfig::Instance();
    IsAdShowBanner = config.GetRemoteConfigBool(RemoteKeys::kIsAdShowBanner, true);
    IsAdShowMrec = config.GetRemoteConfigBool(RemoteKeys::kIsAdShowMrec, true);
    IsAdShowInterstitial = config.GetRemoteConfigBool(RemoteKeys::kIsAdShowInterstitial, true);
    IsAdShowRewarded = config.GetRemoteConfigBool(RemoteKeys::kIsAdShowRewarded, true);
    IsAdShowAppOpen = config.GetRemoteConfigBool(RemoteKeys::kIsAdShowAppOpen, true);
    AdTimer = static_cast<int>(
        config.GetRemoteConfigLong(RemoteKeys::kAdTimer, RemoteKeys::kAdTimerDefault));
}

// Offline, the SDK is not started and the short wait is used, so the game still receives its
// initialized event.
void AdManager::StartLoadingWithDelay() {
    const bool online = InternetChecker::Instance()->IsInternetAvailable();
    if (online) InitAdSdk();
    StartRoutine(LoadNextScene(!online));
}

void AdManager::InitAdSdk() {
    if (isInit_) return;
    ServicesModule::Get().ads().Initialize(
        [self = Ref<AdManager>(this)](std::optional<AdapterStatusMap> status) {
            if (!self) return;
            if (!status) {
                dinosim::Log::Error("The advertising SDK failed to initialize.");
                return;
            }
            for (const auto& [adapter, state] : *status) {
                dinosim::Log::Info("Adapter: " + adapter +
                                   (state == 0 ? " not ready." : " is initialized."));
            }
            self->isInit_ = true;
            self->StartRoutine(self->LoadAllAds());
            dinosim::Log::Info("Ad manager initialization complete; ads start loading.");
        });
}

Routine AdManager::LoadAllAds() {
    // Indexing with a fresh size check keeps the loop valid even if allAds grows during a LoadAd
    // call.
    for (std::size_t i = 0; i < allAds.size(); ++i) {
        if (AbstractAd* unit = allAds[i].Get()) unit->LoadAd();
    }
    // The co_await is what makes this function a coroutine, as its Routine return type needs. The
    // loads have already been requested by this point.
    co_await NextFrame{};
}

// Raises the initialized event and loads no scene itself. Offline that takes 0.25 s. Online it
// takes 3 s, plus the remotely configured extra, plus 0.1 s after the splash request; an extra of
// 2 gives about 5.1 s.
Routine AdManager::LoadNextScene(bool byPassLoadingTime) {
    if (byPassLoadingTime) {
        co_await WaitSeconds{0.25};
        EventManager::RaiseEvent(AdEvents::adManagerInitializedEvent);
        co_return;
    }
    co_await WaitSeconds{3};
    // Read after the first wait, not before it, so a remote value that arrives during those 3 s
    // still counts.
    const std::int64_t extra = RemoteConfig::Instance()->GetRemoteConfigLong(
        RemoteKeys::kAdManagerLoadingTime, RemoteKeys::kAdManagerLoadingTimeDefault);
    co_await WaitSeconds{LowBitsAsSeconds(extra)};
    ShowSplash();
    co_await WaitSeconds{0.1};
    EventManager::RaiseEvent(AdEvents::adManagerInitializedEvent);
}

void AdManager::OnAppStateChanged(AppState state) {
    Log(std::string("App State changed to : ") + AppStateName(state));
    if (state != AppState::Foreground) return;
    // The flag marks a trip to the background caused by an ad of our own. It is used up by one
    // return to the foreground, so that return shows no splash and the next one can.
    if (IsAppInBackgroundForShowingAds) {
        IsAppInBackgroundForShowingAds = false;
        return;
    }
    Log("Splash Called From OnAppStateChanged");
    Invoke([this] { ShowSplash(); }, 0.1);
}

// Returns true only when ShowAd was called, which lets callers fall through from Hi to Lo. A unit
// that is not ready is asked to load for a later request, so one call with both units empty and
// idle starts two loads and shows nothing. A null missingMessage keeps an absent unit silent.
bool AdManager::TryShow(std::map<AdPriority, Ref<AbstractAd>>& units, AdPriority priority,
                        const char* missingMessage, const char* loadMessage) {
    auto it = units.find(priority);
    AbstractAd* unit = it == units.end() ? nullptr : it->second.Get();
    if (!unit) {
        if (missingMessage) Log(missingMessage);
        return false;
    }
    if (unit->AdReady()) {
        unit->ShowAd();
        return true;
    }
    // A retry with the next identifier is already scheduled, so a second load is not started on
    // top of it.
    if (unit->LoadingCycleRunning()) return false;
    Log(Filled(loadMessage, unit->LoadingCycleRunning() ? "True" : "False"));
    unit->LoadAd();
    return false;
}

void AdManager::ShowSplash() {
    if (!IsAdShowAppOpen) return;
    if (TryShow(SplashDictionary, AdPriority::Hi, "No Splash Hi Found In Dictionary ",
                "Splash Hi Load Called from Show.LoadingCycleRunning Status : {0}")) {
        Log("Splash Hi Show Called.");
    } else if (TryShow(SplashDictionary, AdPriority::Lo, "No Splash Lo Found In Dictionary ",
                       "Splash Lo Load Called from Show.LoadingCycleRunning Status : {0}")) {
        Log("Splash Show Called.");
    } else {
        Log("No Splash Found and Called.");
    }
}

// The analytics event is sent only when neither priority could be shown; a request refused by the
// remote flag returns before that and is not counted.
void AdManager::ShowInterstitial() {
    if (!IsAdShowInterstitial) return;
    if (TryShow(InterstitialDictionary, AdPriority::Hi, "No Interstitial Hi Found In Dictionary ",
                "Interstitial Hi Load Called from Show.LoadingCycleRunning Status : {0}")) {
        Log("Interstitial Hi Show Called.");
    } else if (TryShow(InterstitialDictionary, AdPriority::Lo,
                       "No Interstitial Lo Found In Dictionary ",
                       "Interstitial Lo Load Called from Show.LoadingCycleRunning Status : {0}")) {
        Log("Interstitial Show Called.");
    } else {
        Log("No Interstitial Found and Called.");
        RemoteServicesSetup::Instance()->LogEvent("IA_not_Availble");
    }
}

void AdManager::ShowRewarded(RewardedAdCompletedCallBackDelegate callback) {
    if (!IsAdShowRewarded) return;
    // Stored before the unit is shown, so the callback is in place even if the completion event is
    // raised from within ShowAd.
    _rewardedAdCompletedCallBackDelegate = std::move(callback);
    if (TryShow(RewardedDictionary, AdPriority::Hi, nullptr,
                "Rewarded Hi Load Called from Show.LoadingCycleRunning Status : {0}")) {
        Log("Rewarded Hi Show Called.");
    } else if (TryShow(RewardedDictionary, AdPriority::Lo, nullptr,
                       "Rewarded Lo Load Called from Show.LoadingCycleRunning Status : {0}")) {
        Log("Rewarded Lo Show Called.");
    } else {
        Log("No Rewarded Found and Called.");
        // Nothing was shown, so the callback is dropped; otherwise a later completion could reward
        // this request.
        _rewardedAdCompletedCallBackDelegate = nullptr;
    }
}

// Only looks: unlike ShowRewarded it starts no load, and it does not consult IsAdShowRewarded, so
// a true result does not promise that a show request is accepted.
bool AdManager::IsRewardedReady() const {
    for (AdPriority p : {AdPriority::Hi, AdPriority::Lo}) {
        auto it = RewardedDictionary.find(p);
        if (it != RewardedDictionary.end() && it->second && it->second->AdReady()) return true;
    }
    return false;
}

void AdManager::HandleBannerUnit(bool allowed, const Ref<AbstractAd>& unit,
                                 BannerFunctionToExecute action) {
    // The remote flag gates Hide and Destroy as well as Show, and an unfiled unit turns the action
    // into a no-op.
    if (!allowed || !unit) return;
    switch (action) {
        case BannerFunctionToExecute::Show:
            unit->ShowAd();
            break;
        case BannerFunctionToExecute::Hide:
            unit->HideAd();
            break;
        case BannerFunctionToExecute::Destroy:
            unit->DestroyAd();
            break;
    }
}

void AdManager::HandleBanner(BannerFunctionToExecute action) {
    HandleBannerUnit(IsAdShowBanner, bannerAd, action);
}

void AdManager::HandleMRec(BannerFunctionToExecute action) {
    HandleBannerUnit(IsAdShowMrec, mRecAd, action);
}

// The general listener runs before the callback of this particular request. Clearing the callback
// afterwards means one request is rewarded at most once.
void AdManager::RewardedVideoCompleted(const RewardedVideoCompletedEvent&) {
    if (OnRewardedVideoCompleted) OnRewardedVideoCompleted();
    if (_rewardedAdCompletedCallBackDelegate) _rewardedAdCompletedCallBackDelegate();
    _rewardedAdCompletedCallBackDelegate = nullptr;
}

// The video ended without a reward, so the callback is discarded without being run.
void AdManager::RewardedVideoNotCompleted(const RewardedVideoNotCompletedEvent&) {
    _rewardedAdCompletedCallBackDelegate = nullptr;
}

}  // namespace dinosim
