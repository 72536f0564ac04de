#pragma once
// How the simulated ad network behaves, from its data file (assets/ads/ad_network.json):
// per ad unit identifier a fill rate, a latency range and the error codes a failed request
// answers with (identifiers not listed use "defaultUnit"); per format how long an ad runs, when
// it may be closed and the reward it grants; the mediation adapters reported at start-up.
//
//   {
//     "seed": 17, "initSeconds": 0.3, "adapters": {"SimulatedNetwork": 1},
//     "defaultUnit": {"fillRate": 0.9, "latency": [0.2, 1.5], "failureCodes": [3, 2]},
//     "units": {"ca-app-pub-.../...": {"fillRate": 0.5}},
//     "formats": {"rewarded": {"lengthSeconds": 15, "closableAfterSeconds": 0,
//                              "rewardType": "coins", "rewardAmount": 1}}
//   }

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ad_network.h"

namespace dinosim {

struct AdUnitBehaviour {
    float fillRate = 1;
    float minLatencySeconds = 0.2f;
    float maxLatencySeconds = 1.0f;
    std::vector<int> failureCodes{kAdNoFill};
    float showFailureRate = 0;   // chance that showing a loaded ad fails
    float expirySeconds = 3600;  // a loaded ad can no longer show after this long
};

struct AdFormatBehaviour {
    float lengthSeconds = 5;
    float closableAfterSeconds = 0;
    std::string rewardType;
    double rewardAmount = 0;
};

struct AdNetworkConfig {
    std::uint64_t seed = 0;
    float initSeconds = 0.2f;
    bool initFails = false;
    AdapterStatusMap adapters{{"SimulatedNetwork", 1}};
    AdUnitBehaviour defaultUnit;
    std::map<std::string, AdUnitBehaviour> units;
    std::map<AdFormat, AdFormatBehaviour> formats{
        {AdFormat::AppOpen, {5, 1, {}, 0}},
        {AdFormat::Interstitial, {8, 5, {}, 0}},
        {AdFormat::Rewarded, {15, 0, "reward", 1}},
    };
    // `--ad-fill F`: one fill rate for every identifier.
    std::optional<float> fillOverride;

    const AdUnitBehaviour& UnitBehaviour(const std::string& adUnitId) const;
};

// False with `error` naming the file and the problem.
bool LoadAdNetworkConfig(const std::filesystem::path& file, AdNetworkConfig& out,
                         std::string& error);

}  // namespace dinosim
