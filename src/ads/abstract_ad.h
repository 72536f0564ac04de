#pragma once
// The base of every ad unit: one ad slot of the advertising network with its format, its
// priority and its list of ad unit identifiers, tried in order (a failed request moves on to
// the next identifier after `nextAdLoadDelay`; a cycle ends at the first that fills or after
// the last). The ad manager files units by `adType` and `adPriority` and asks them to load and
// show; `AdReady` says a loaded ad waits to be shown, `LoadingCycleRunning` that a retry with
// the next identifier is scheduled.

#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_types.h"
#include "platform/core/component.h"

namespace dinosim {

class AbstractAd : public Component {
  public:
    bool enableThisAd = true;
    MediationNetwork mediationNetwork = MediationNetwork::AppLovinMax;
    AdType adType = AdType::Banner;
    AdPriority adPriority = AdPriority::Hi;
    bool isInit = false;
    bool debugAd = false;
    float nextAdLoadDelay = 0.1f;
    std::string idsPath;
    std::vector<std::string> adIds;
    int Priority = 0;
    std::string CurrAdId;

    bool AdReady() const { return adReady_; }
    bool LoadingCycleRunning() const { return loadingCycleRunning_; }

    virtual void InitializeAd() = 0;
    virtual void LoadAd() = 0;
    virtual void ShowAd() = 0;
    virtual void HideAd() {}
    virtual void DestroyAd() {}

    // Set-up time only: files the unit under its class's network, format and priority and
    // names its node after them ("MainNetwork_Interstitial_Hi").
    virtual void UpdateScript() = 0;
    // Set-up time only: fills `adIds` from `idsPath` when the list is still empty.
    virtual void Validate();
    // Replaces `adIds` with the identifiers in the text file at `idsPath`.
    void AssignIds();

    void Log(std::string_view message) const;
    // "{network} {format} {priority}", as every message names the unit.
    std::string Describe() const;

  protected:
    bool adReady_ = false;
    bool loadingCycleRunning_ = false;
};

}  // namespace dinosim
