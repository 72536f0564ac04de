#pragma once
// Places the run-wide advertising services in a scene, as a start scene holds them: the
// remote configuration, the remote-services start-up, the services core start, the
// connectivity check and the ad manager with its full-screen units. The units and their ad
// unit identifiers come from assets/ads/ad_units.json. Copies placed by a later scene destroy
// themselves (the first instance wins).

#include <filesystem>
#include <string>
#include <vector>

namespace dinosim {

class AdManager;
class Scene;

struct AdUnitSettings {
    std::string unitClass;  // "AppOpenHiAd", "InterstitialLoAd", ...
    std::vector<std::string> adIds;
    bool enableThisAd = true;
    bool isTestAd = false;
    bool debugAd = false;
};

struct AdLayerSettings {
    bool debug = false;  // the manager's and the units' messages
    std::vector<AdUnitSettings> units;
    std::string nextSceneName;  // loaded 3 s after the remote client's check
};

// False with `error` naming the file and the problem.
bool LoadAdLayerSettings(const std::filesystem::path& file, AdLayerSettings& out,
                         std::string& error);
std::filesystem::path DefaultAdUnitsFile();

// The ad manager placed (null when a unit class is unknown; the error is logged).
AdManager* BuildAdLayer(Scene& scene, const AdLayerSettings& settings);

}  // namespace dinosim
