/*
 * Turns the ad units file into settings, and settings into scene nodes. LoadAdLayerSettings parses
 * and checks the JSON; BuildAdLayer then places the service nodes and an AdManager node with one
 * child node for each unit. Both look unit classes up in the same factory table, so a class has to
 * be listed there before it can be loaded or built. The manager receives its units in file order,
 * through its allAds list.
 */
#include "ads/ad_layer_setup.h"

#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "ads/ad_manager.h"
#include "ads/full_screen_ads.h"
#include "ads/internet_checker.h"
#include "ads/remote_config.h"
#include "ads/remote_services_setup.h"
#include "ads/services_initializer.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/io/assets_directory.h"
#include "platform/io/input_file.h"
#include "platform/io/json_text.h"

namespace dinosim {

namespace {

using UnitFactory = std::function<FullScreenAdUnit&(Node&)>;

// Maps the class name used in the settings to a function that adds that component to a node. A
// static local, built on the first call and shared afterwards.
const std::map<std::string, UnitFactory>& UnitFactories() {
    static const std::map<std::string, UnitFactory> factories = {
        {"AppOpenHiAd", [](Node& n) -> FullScreenAdUnit& { return n.AddComponent<AppOpenHiAd>(); }},
        {"AppOpenLoAd", [](Node& n) -> FullScreenAdUnit& { return n.AddComponent<AppOpenLoAd>(); }},
        {"InterstitialHiAd",
         [](Node& n) -> FullScreenAdUnit& { return n.AddComponent<InterstitialHiAd>(); }},
        {"InterstitialLoAd",
         [](Node& n) -> FullScreenAdUnit& { return n.AddComponent<InterstitialLoAd>(); }},
        {"RewardedHiAd",
         [](Node& n) -> FullScreenAdUnit& { return n.AddComponent<RewardedHiAd>(); }},
        {"RewardedLoAd",
         [](Node& n) -> FullScreenAdUnit& { return n.AddComponent<RewardedLoAd>(); }},
    };
    return factories;
}

}  // namespace

std::filesystem::path DefaultAdUnitsFile() {
    return AssetsDirectory() / "ads" / "ad_units.json";
}

bool LoadAdLayerSettings(const std::filesystem::path& file, AdLayerSettings& out,
                         std::string& error) {
    std::string text;
    nlohmann::json doc;
    if (!ReadInputFile(file, InputKind::Data, text, error) ||
        !ParseJsonText(text, file.string(), doc, error)) {
        return false;
    }
    if (!doc.is_object() || !doc.contains("units") || !doc["units"].is_array()) {
        error = "ad units file '" + file.string() + "' is not an object with a \"units\" list";
        return false;
    }
    // at() throws when "class" is missing and value() throws when a present key has the wrong
    // type; the handler below turns both into an error message.
    try {
        AdLayerSettings settings;
        settings.debug = doc.value("debug", false);
        for (const auto& u : doc["units"]) {
            AdUnitSettings unit;
            unit.unitClass = u.at("class").get<std::string>();
            if (!UnitFactories().count(unit.unitClass)) {
                error = "ad units file '" + file.string() + "': unknown unit class '" +
                        unit.unitClass + "'";
                return false;
            }
            unit.adIds = u.value("adIds", std::vector<std::string>{});
            unit.enableThisAd = u.value("enableThisAd", true);
            unit.isTestAd = u.value("isTestAd", false);
            // A unit without its own "debugAd" takes the file-wide flag: with "debug" true and no
            // "debugAd", the unit logs.
            unit.debugAd = u.value("debugAd", settings.debug);
            settings.units.push_back(std::move(unit));
        }
        // Assigned only after each unit has passed, so a failed load leaves the caller's settings
        // untouched. The whole struct is replaced and nextSceneName is not read from the file, so
        // set that after loading.
        out = std::move(settings);
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = "ad units file '" + file.string() + "': " + e.what();
        return false;
    }
}

AdManager* BuildAdLayer(Scene& scene, const AdLayerSettings& settings) {
    scene.CreateNode("RemoteConfig").AddComponent<RemoteConfig>();
    scene.CreateNode("RemoteServicesSetup").AddComponent<RemoteServicesSetup>().nextSceneName =
        settings.nextSceneName;
    scene.CreateNode("ServicesInitializer").AddComponent<ServicesInitializer>();
    scene.CreateNode("InternetChecker").AddComponent<InternetChecker>().debug = settings.debug;

    Node& managerNode = scene.CreateNode("AdManager");
    AdManager& manager = managerNode.AddComponent<AdManager>();
    manager.debug = settings.debug;
    for (const AdUnitSettings& s : settings.units) {
        auto factory = UnitFactories().find(s.unitClass);
        // Checked again because settings can also be filled in by hand, without the loader's
        // check.
        if (factory == UnitFactories().end()) {
            Log::Error("Unknown ad unit class '" + s.unitClass + "'");
            return nullptr;
        }
        Node& node = managerNode.CreateChild(s.unitClass);
        FullScreenAdUnit& unit = factory->second(node);
        unit.adIds = s.adIds;
        unit.enableThisAd = s.enableThisAd;
        unit.isTestAd = s.isTestAd;
        unit.debugAd = s.debugAd;
        unit.UpdateScript();
        manager.allAds.emplace_back(&unit);
    }
    return &manager;
}

}  // namespace dinosim
