/*
 * Runs one full-screen ad unit through load, show and reload, with the differences between formats
 * read from traits_. InitializeAd must set isInit before LoadAd requests anything. The network's
 * answer goes to OnAdLoaded, which either keeps the ad and subscribes to its events or moves
 * Priority to the next identifier and schedules another LoadAd. ShowAd presents the held ad, whose
 * closed or failed event leads back to LoadAd. Priority is the index into adIds that LoadAd and
 * OnAdLoaded share.
 */
#include "ads/full_screen_ad_unit.h"

#include "ads/ad_events.h"
#include "ads/internet_checker.h"
#include "ads/remote_config.h"
#include "ads/remote_services_setup.h"
#include "events/event_manager.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/services/platform_services.h"

namespace dinosim {

namespace {

constexpr const char* kImpressionEvent = "AppOpen_Inter_Rewarded_Impression";

// The search resumes behind the inserted text, so a value that itself contains the token is not
// expanded again and cannot keep the loop running.
std::string Replace(std::string text, const std::string& token, const std::string& value) {
    for (std::size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
    }
    return text;
}

}  // namespace

// For the high-priority interstitial unit, "Loading the {0} {1} {2} ad." becomes "Loading the
// MainNetwork Interstitial Hi ad." The pattern must not be null, because it is turned into a
// std::string.
std::string FullScreenAdUnit::Format(const char* pattern) const {
    std::string text = Replace(pattern, "{0}", MediationNetworkName(mediationNetwork));
    text = Replace(text, "{1}", AdTypeName(adType));
    return Replace(text, "{2}", AdPriorityName(adPriority));
}

std::string FullScreenAdUnit::FailureMessage(int index, const std::string& error) const {
    const std::string unit = std::to_string(index) + " : " + Describe();
    if (traits_.lowAppOpenFailureMessage) {
        return "Priority " + unit + " low priority app-open ad of the main network failed to " +
               "load with error: " + error;
    }
    return "Priority " + unit + " ad failed to load an ad with error : " + error;
}

void FullScreenAdUnit::InitializeAd() {
    if (!adIds.empty() && enableThisAd) {
        isInit = true;
    } else {
        dinosim::Log::Error(Describe() + " ID's List Is Empty");
    }
}

void FullScreenAdUnit::LoadAd() {
    // The default is true, so a gated unit may load while no remote values are active; it is held
    // back once its key reads false. Units with a null key skip the look-up.
    if (traits_.remoteGateKey &&
        !RemoteConfig::Instance()->GetRemoteConfigBool(traits_.remoteGateKey, true)) {
        // This one message names the format before the network.
        AbstractAd::Log(std::string(AdTypeName(adType)) + " " +
                        MediationNetworkName(mediationNetwork) + " " + AdPriorityName(adPriority) +
                        " Can Not Load Due to Remote Config.");
        return;
    }
    if (!isInit) return;
    if (!InternetChecker::Instance()->IsInternetAvailable()) {
        AbstractAd::Log(Describe() + " Load Called But Internet Not Available");
        return;
    }
    // The previous ad is released before another is requested, so the unit holds at most one.
    if (ad_) {
        ad_->Destroy();
        ad_.reset();
    }
    AbstractAd::Log(Format(traits_.loadingMessage));
    AdRequest request;
    if (traits_.targetingKeyword) request.keywords.push_back(kTargetingKeyword);
    if (Priority < 0 || Priority >= static_cast<int>(adIds.size())) Priority = 0;
    // In test mode the index still advances on failure, but the same test identifier is requested
    // whatever its value.
    const std::string id = isTestAd ? traits_.testId : adIds[static_cast<std::size_t>(Priority)];
    Ref<FullScreenAdUnit> self(this);
    requesting_ = true;
    ServicesModule::Get().ads().Load(
        traits_.format, id, request,
        [self](std::shared_ptr<NetworkAd> ad, std::optional<AdError> error) {
            // The answer can arrive when the unit is already gone. No unit will take the ad then,
            // so it is destroyed here.
            if (self) {
                self->OnAdLoaded(std::move(ad), error);
            } else if (ad) {
                ad->Destroy();
            }
        });
}

void FullScreenAdUnit::OnAdLoaded(std::shared_ptr<NetworkAd> ad,
                                  const std::optional<AdError>& error) {
    requesting_ = false;
    if (!ad || error) {
        const std::string text = error ? error->ToString() : "no ad";
        // Logged before the increment, so the message carries the index that failed.
        AbstractAd::Log(FailureMessage(Priority, text));
        ++Priority;
        // With three identifiers, failures at 0 and 1 schedule another LoadAd after
        // nextAdLoadDelay. A failure at 2 puts the index back to 0 and schedules nothing, so the
        // next pass needs a new call to LoadAd.
        if (Priority >= static_cast<int>(adIds.size())) {
            Priority = 0;
            loadingCycleRunning_ = false;
        } else {
            Invoke([this] { LoadAd(); }, nextAdLoadDelay);
            adReady_ = false;
            loadingCycleRunning_ = true;
        }
        return;
    }
    AbstractAd::Log(Format(traits_.loadedMessage) + ad->GetResponseInfo());
    Priority = 0;
    ad_ = std::move(ad);
    adReady_ = true;
    loadingCycleRunning_ = false;
    SubscribeAdEvents(*ad_);
}

void FullScreenAdUnit::SubscribeAdEvents(NetworkAd& ad) {
    Ref<FullScreenAdUnit> self(this);
    ad.OnAdImpressionRecorded.Subscribe(
        [] { RemoteServicesSetup::Instance()->LogEvent(kImpressionEvent); });
    ad.OnAdFullScreenContentClosed.Subscribe([self] {
        if (!self) return;
        self->AbstractAd::Log(self->Describe() + " ad full screen content closed.");
        self->LoadAd();
    });
    ad.OnAdFullScreenContentFailed.Subscribe([self](const AdError& error) {
        if (!self) return;
        // Rewarded units announce the failure on the event bus before reloading; the other formats
        // just log it and reload.
        if (self->traits_.format == AdFormat::Rewarded) {
            EventManager::RaiseEvent(AdEvents::rewardedVideoNotCompletedEvent);
        }
        self->AbstractAd::Log(self->Describe() + " ad failed to open full screen content " +
                              "with error : " + error.ToString());
        self->LoadAd();
    });
}

void FullScreenAdUnit::ShowAd() {
    // Rewarded units take their own path: isInit is required whatever showChecksInit says, and an
    // ad that is not ready is skipped without a message. Returning here also keeps their null
    // showingMessage away from Format.
    if (traits_.format == AdFormat::Rewarded) {
        if (!isInit || !ad_ || !ad_->CanShowAd()) return;
        EventManager::RaiseEvent(AdEvents::rewardedVideoShowing);
        adReady_ = false;
        // The completed event is tied to the reward, not to the ad closing. Reloading is left to
        // the closed event subscribed in SubscribeAdEvents.
        ad_->Show([](const AdReward& reward) {
            dinosim::Log::Info("Rewarded video completed.");
            EventManager::RaiseEvent(AdEvents::rewardedVideoCompletedEvent);
            dinosim::Log::Info("Reward earned: type " + reward.type + ", amount " +
                               std::to_string(reward.amount));
        });
        return;
    }
    if (traits_.showChecksInit && !isInit) return;
    if (ad_ && ad_->CanShowAd()) {
        AbstractAd::Log(Format(traits_.showingMessage));
        ad_->Show();
        adReady_ = false;
    } else {
        AbstractAd::Log(Describe() + " ad is not ready yet.");
    }
}

void FullScreenAdUnit::UpdateScript() {
    // Placed before the enableThisAd test, so Validate runs for a disabled unit too.
    if (traits_.lowAppOpenFailureMessage) Validate();
    if (!enableThisAd) return;
    mediationNetwork = MediationNetwork::MainNetwork;
    adType = traits_.type;
    adPriority = traits_.priority;
    GetNode().SetName(std::string(MediationNetworkName(mediationNetwork)) + "_" +
                      AdTypeName(adType) + "_" + AdPriorityName(adPriority));
}

void FullScreenAdUnit::OnDestroy() {
    if (ad_) ad_->Destroy();
    ad_.reset();
}

}  // namespace dinosim
