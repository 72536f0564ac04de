/*
 * Turns the ad enumerations into text for messages. The functions return string literals, so the
 * pointers stay valid for the whole run and the caller never frees them.
 */
#include "ads/ad_types.h"

namespace dinosim {

const char* AdTypeName(AdType type) {
    switch (type) {
        case AdType::RewardedVideo:
            return "RewardedVideo";
        case AdType::Splash:
            return "Splash";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::FullscreenVideo:
            return "FullscreenVideo";
        case AdType::Banner:
            return "Banner";
        case AdType::Native:
            return "Native";
        case AdType::NativeVideo:
            return "NativeVideo";
        case AdType::BannerMPU:
            return "BannerMPU";
        case AdType::InstreamVideo:
            return "InstreamVideo";
        case AdType::MREC:
            return "MREC";
        case AdType::Other:
            return "Other";
    }
    // Reached only by a value outside the enumerators, such as one cast from an int. With no
    // default label, a compiler can still warn about an enumerator that lacks a case.
    return "Other";
}

const char* AdPriorityName(AdPriority priority) {
    switch (priority) {
        case AdPriority::Hi:
            return "Hi";
        case AdPriority::Lo:
            return "Lo";
        case AdPriority::None:
            return "None";
    }
    return "None";
}

const char* MediationNetworkName(MediationNetwork network) {
    // Any value but MainNetwork prints as AppLovinMax.
    return network == MediationNetwork::MainNetwork ? "MainNetwork" : "AppLovinMax";
}

}  // namespace dinosim
