/*
 * Supplies the six constant trait tables that FullScreenAdUnit reads to decide what to request,
 * when to load or show, and what to log. The units keep a reference to their table rather than a
 * copy, so the tables must outlive them, which static storage ensures. The initialisers are
 * positional and must follow the field order of Traits: format, type, priority, gate key, keyword
 * flag, init check, test identifier, the loading, loaded and showing messages, and the low
 * app-open flag. Swapping neighbours of the same type, such as the two flags after the gate key,
 * would still compile.
 */
#include "ads/full_screen_ads.h"

#include "ads/remote_keys.h"

namespace dinosim {

namespace {

// The simulated network's test identifiers: always filled (assets/ads/ad_network.json).
constexpr const char* kAppOpenTestId = "ca-app-pub-0000000000000000/0000000001";
// Requested in place of the entries of adIds while a unit's isTestAd is set; the high- and
// low-priority units of a format share one.
constexpr const char* kInterstitialTestId = "ca-app-pub-0000000000000000/0000000002";
constexpr const char* kRewardedTestId = "ca-app-pub-0000000000000000/0000000003";

// FullScreenAdUnit::Format fills in network, type and priority, in that order. For RewardedLoAd
// this one reads "Loading the MainNetwork RewardedVideo Lo ad."
constexpr const char* kLoading = "Loading the {0} {1} {2} ad.";
// Ends in a space because the ad's response information is appended directly to it.
constexpr const char* kLoaded = "{0} {1} {2} ad loaded with response : ";
constexpr const char* kShowing = "Showing {0} {1} {2} ad.";

}  // namespace

// The type is Splash while the format is AppOpen: the format picks what the network is asked for,
// and the type supplies the name in messages, here "MainNetwork Splash Hi".
const FullScreenAdUnit::Traits AppOpenHiAd::kTraits{AdFormat::AppOpen,
                                                    AdType::Splash,
                                                    AdPriority::Hi,
                                                    RemoteKeys::kUseAppOpenMultiAdUnit,
                                                    false,
                                                    true,
                                                    kAppOpenTestId,
                                                    kLoading,
                                                    kLoaded,
                                                    kShowing,
                                                    false};

// The null gate key lets this unit load whatever the remote switches say. Its init check on
// showing is off, but LoadAd still requires isInit before it requests an ad. The final true
// selects the separate failure text and makes UpdateScript call Validate. Its messages leave out
// the word "ad", as in "Showing MainNetwork Splash Lo."
const FullScreenAdUnit::Traits AppOpenLoAd::kTraits{AdFormat::AppOpen,
                                                    AdType::Splash,
                                                    AdPriority::Lo,
                                                    nullptr,
                                                    false,
                                                    false,
                                                    kAppOpenTestId,
                                                    "Loading the {0} {1} {2}.",
                                                    "{0} {1} {2} loaded with response : ",
                                                    "Showing {0} {1} {2}.",
                                                    true};

// The first true adds the targeting keyword to the request; the second makes ShowAd return early
// until the unit is initialised.
const FullScreenAdUnit::Traits InterstitialHiAd::kTraits{AdFormat::Interstitial,
                                                         AdType::Interstitial,
                                                         AdPriority::Hi,
                                                         RemoteKeys::kUseInterstitialMultiAdUnit,
                                                         true,
                                                         true,
                                                         kInterstitialTestId,
                                                         kLoading,
                                                         kLoaded,
                                                         kShowing,
                                                         false};

// Matches the high-priority interstitial except for the priority and the missing gate, so it can
// still load when the remote switch turns the other one off.
const FullScreenAdUnit::Traits InterstitialLoAd::kTraits{AdFormat::Interstitial,
                                                         AdType::Interstitial,
                                                         AdPriority::Lo,
                                                         nullptr,
                                                         true,
                                                         true,
                                                         kInterstitialTestId,
                                                         kLoading,
                                                         kLoaded,
                                                         kShowing,
                                                         false};

// The null showing message is allowed only because ShowAd handles the Rewarded format in a branch
// that returns before formatting it. Giving this table another format would need a real message
// here.
const FullScreenAdUnit::Traits RewardedHiAd::kTraits{AdFormat::Rewarded,
                                                     AdType::RewardedVideo,
                                                     AdPriority::Hi,
                                                     RemoteKeys::kUseRewardedMultiAdUnit,
                                                     true,
                                                     true,
                                                     kRewardedTestId,
                                                     kLoading,
                                                     kLoaded,
                                                     nullptr,
                                                     false};

// Has no gate, so it stays loadable when the high-priority rewarded unit is switched off. The null
// showing message depends on the same rewarded branch.
const FullScreenAdUnit::Traits RewardedLoAd::kTraits{AdFormat::Rewarded,
                                                     AdType::RewardedVideo,
                                                     AdPriority::Lo,
                                                     nullptr,
                                                     true,
                                                     true,
                                                     kRewardedTestId,
                                                     kLoading,
                                                     kLoaded,
                                                     nullptr,
                                                     false};

}  // namespace dinosim
