#pragma once
// The mobile advertising SDK as the game calls it: start-up with the state of each mediation
// adapter, the app-state notifier (background / foreground), and full-screen ads (app-open,
// interstitial, rewarded) that are loaded by ad unit identifier, asked whether they can show,
// shown (rewarded ads with a reward callback) and destroyed. A phone build puts the vendor's
// SDK behind this interface; the desktop has the simulated network (simulated_ad_network.h).
//
// Every callback and ad event is delivered on the main thread, never inside the call that
// caused it: the ad units schedule retries and raise game events from them.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/event.h"

namespace dinosim {

enum class AdFormat { AppOpen, Interstitial, Rewarded };
inline constexpr AdFormat kFullScreenAdFormats[] = {AdFormat::AppOpen, AdFormat::Interstitial,
                                                    AdFormat::Rewarded};
// "appOpen", "interstitial", "rewarded" (reports and data files).
const char* AdFormatKey(AdFormat format);

enum class AppState : int { Background = 0, Foreground = 1 };
const char* AppStateName(AppState state);

// The SDK's error codes.
enum AdErrorCode : int {
    kAdInternalError = 0,
    kAdInvalidRequest = 1,
    kAdNetworkError = 2,
    kAdNoFill = 3
};

struct AdError {
    int code = kAdInternalError;
    std::string message;
    std::string ToString() const;  // "Code: 3, Message: No fill."
};

struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

// One loaded full-screen ad. Owned by whoever loaded it (shared with the network while it is
// on screen).
class NetworkAd {
  public:
    virtual ~NetworkAd() = default;

    virtual AdFormat format() const = 0;
    // False once shown, destroyed or expired, and while another full-screen ad is on screen.
    virtual bool CanShowAd() const = 0;
    // `onReward` (rewarded ads) runs when the user has earned the reward.
    virtual void Show(std::function<void(const AdReward&)> onReward = {}) = 0;
    virtual void Destroy() = 0;
    // Which network and identifier served the ad, for logs.
    virtual std::string GetResponseInfo() const = 0;

    Event<> OnAdImpressionRecorded;
    Event<> OnAdFullScreenContentClosed;
    Event<const AdError&> OnAdFullScreenContentFailed;
    Event<const AdValue&> OnAdPaid;
};

using AdLoadCallback = std::function<void(std::shared_ptr<NetworkAd>, std::optional<AdError>)>;
// Mediation adapter name → 0 not ready, 1 ready.
using AdapterStatusMap = std::map<std::string, int>;

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;

    // `done` gets the adapters' states, or nothing when the SDK could not start.
    virtual void Initialize(std::function<void(std::optional<AdapterStatusMap>)> done) = 0;
    virtual void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                      AdLoadCallback done) = 0;

    // The app-state notifier: the app went to the background or came back.
    Event<AppState> OnAppStateChanged;
    void NotifyAppState(AppState state) { OnAppStateChanged.Invoke(state); }
};

}  // namespace dinosim
