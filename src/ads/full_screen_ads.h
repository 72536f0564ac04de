#pragma once
// The six full-screen ad units. Each differs from the others only in what its traits say:
//
//   unit              format         priority  remote gate on load            keyword  show checks
//   init AppOpenHiAd       Splash         Hi        "Use_AppOpen_MultiAdUnit"      no       yes
//   AppOpenLoAd       Splash         Lo        none                           no       no
//   InterstitialHiAd  Interstitial   Hi        "Use_Interstital_MultiAdUnit"  yes      yes
//   InterstitialLoAd  Interstitial   Lo        none                           yes      yes
//   RewardedHiAd      RewardedVideo  Hi        "Use_Rewarded_MultiAdUnit"     yes      yes (silent)
//   RewardedLoAd      RewardedVideo  Lo        none                           yes      yes (silent)

#include "ads/full_screen_ad_unit.h"

namespace dinosim {

class AppOpenHiAd : public FullScreenAdUnit {
  public:
    static const Traits kTraits;
    static constexpr const char* AppOpenMultiAdUnitKey = "Use_AppOpen_MultiAdUnit";
    AppOpenHiAd() : FullScreenAdUnit(kTraits) {}
};

class AppOpenLoAd : public FullScreenAdUnit {
  public:
    static const Traits kTraits;
    AppOpenLoAd() : FullScreenAdUnit(kTraits) {}
};

class InterstitialHiAd : public FullScreenAdUnit {
  public:
    static const Traits kTraits;
    static constexpr const char* InterstitialMultiAdUnitKey = "Use_Interstital_MultiAdUnit";
    InterstitialHiAd() : FullScreenAdUnit(kTraits) {}
};

class InterstitialLoAd : public FullScreenAdUnit {
  public:
    static const Traits kTraits;
    InterstitialLoAd() : FullScreenAdUnit(kTraits) {}
};

class RewardedHiAd : public FullScreenAdUnit {
  public:
    static const Traits kTraits;
    static constexpr const char* RewardedMultiAdUnitKey = "Use_Rewarded_MultiAdUnit";
    RewardedHiAd() : FullScreenAdUnit(kTraits) {}
};

class RewardedLoAd : public FullScreenAdUnit {
  public:
    static const Traits kTraits;
    RewardedLoAd() : FullScreenAdUnit(kTraits) {}
};

}  // namespace dinosim
