#pragma once
// The life cycle shared by the six full-screen units (app-open, interstitial and rewarded, a
// high- and a low-priority unit of each): load with retries across identifiers, show, reload
// as soon as the shown ad closes or fails to open. What differs between the six units (format,
// priority, remote gate, targeting keyword, messages) is their `Traits`.

#include <memory>
#include <optional>
#include <string>

#include "ads/abstract_ad.h"
#include "platform/services/ad_network.h"

namespace dinosim {

class FullScreenAdUnit : public AbstractAd {
  public:
    struct Traits {
        AdFormat format;
        AdType type;
        AdPriority priority;
        const char* remoteGateKey;  // Hi units: the remote switch that lets them load
        bool targetingKeyword;      // interstitial and rewarded requests carry one
        bool showChecksInit;
        const char* testId;
        const char* loadingMessage;  // {0} {1} {2}: network, format, priority
        const char* loadedMessage;
        const char* showingMessage;  // null: the unit shows silently (rewarded)
        bool lowAppOpenFailureMessage;
    };

    // The keyword added to interstitial and rewarded requests.
    static constexpr const char* kTargetingKeyword = "dinosaur-game";

    bool isTestAd = false;

    void InitializeAd() override;
    void LoadAd() override;
    void ShowAd() override;
    void UpdateScript() override;

    const Traits& traits() const { return traits_; }
    bool holdsAd() const { return static_cast<bool>(ad_); }
    // A request is out with the network and has not been answered yet.
    bool requesting() const { return requesting_; }

    void OnDestroy() override;

  protected:
    explicit FullScreenAdUnit(const Traits& traits) : traits_(traits) {
        mediationNetwork = MediationNetwork::MainNetwork;
        adType = traits.type;
        adPriority = traits.priority;
    }

  private:
    void OnAdLoaded(std::shared_ptr<NetworkAd> ad, const std::optional<AdError>& error);
    void SubscribeAdEvents(NetworkAd& ad);
    std::string Format(const char* pattern) const;
    std::string FailureMessage(int index, const std::string& error) const;

    const Traits& traits_;
    std::shared_ptr<NetworkAd> ad_;
    bool requesting_ = false;
};

}  // namespace dinosim
