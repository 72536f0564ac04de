#pragma once
// Every remote-configuration key the game reads, with the default it falls back to. The same
// table is kept as a document in assets/remote_config/defaults.json (the template a deployment
// starts from; `--remote-config` accepts it as it is).

#include <cstdint>

namespace dinosim::RemoteKeys {

inline constexpr const char* kIsAdShowBanner = "IsAdShowBanner";
inline constexpr const char* kIsAdShowMrec = "IsAdShowMrec";
inline constexpr const char* kIsAdShowInterstitial = "IsAdShowInterstitial";
inline constexpr const char* kIsAdShowRewarded = "IsAdShowRewarded";
inline constexpr const char* kIsAdShowAppOpen = "IsAdShowAppOpen";
inline constexpr const char* kAdTimer = "AdTimer";
inline constexpr const char* kAdManagerLoadingTime = "Ad_Manager_Loading_Time";
inline constexpr const char* kUseAppOpenMultiAdUnit = "Use_AppOpen_MultiAdUnit";
inline constexpr const char* kUseInterstitialMultiAdUnit = "Use_Interstital_MultiAdUnit";
inline constexpr const char* kUseRewardedMultiAdUnit = "Use_Rewarded_MultiAdUnit";

inline constexpr bool kShowFormatDefault = true;
inline constexpr std::int64_t kAdTimerDefault = 70;
inline constexpr std::int64_t kAdManagerLoadingTimeDefault = 0;
inline constexpr bool kUseMultiAdUnitDefault = true;

}  // namespace dinosim::RemoteKeys
