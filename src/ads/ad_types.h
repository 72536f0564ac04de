#pragma once
// The ad layer's shared enumerations. Their names print in messages ("MainNetwork Interstitial
// Hi"); only RewardedVideo, Splash (app-open), Interstitial, Banner and MREC are served.

namespace dinosim {

enum class AdType : int {
    RewardedVideo = 0,
    Splash = 1,
    Interstitial = 2,
    FullscreenVideo = 3,
    Banner = 4,
    Native = 5,
    NativeVideo = 6,
    BannerMPU = 7,
    InstreamVideo = 8,
    MREC = 9,
    Other = 10,
};
enum class AdPriority : int { Hi = 0, Lo = 1, None = 2 };
enum class MediationNetwork : int { MainNetwork = 0, AppLovinMax = 1 };
enum class BannerFunctionToExecute : int { Show = 0, Hide = 1, Destroy = 2 };

const char* AdTypeName(AdType type);
const char* AdPriorityName(AdPriority priority);
const char* MediationNetworkName(MediationNetwork network);

}  // namespace dinosim
