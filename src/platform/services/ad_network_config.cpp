/*
 * Reads the simulated ad network's JSON settings into an AdNetworkConfig and picks the behaviour
 * of an ad unit. The loader fills a local config whose built-in values stand for absent keys, and
 * moves it to the caller only once all sections have passed, so a failed load leaves `out`
 * untouched. defaultUnit is read before units because a listed unit starts as a copy of it. Range
 * problems and JSON type exceptions end in the same error text, prefixed with the file.
 */
#include "platform/services/ad_network_config.h"

#include <nlohmann/json.hpp>

#include "platform/io/input_file.h"
#include "platform/io/json_text.h"

namespace dinosim {

// The reference points into this config, so it must not be kept once the config is replaced or
// destroyed. fillOverride is not applied here.
const AdUnitBehaviour& AdNetworkConfig::UnitBehaviour(const std::string& adUnitId) const {
    auto it = units.find(adUnitId);
    return it == units.end() ? defaultUnit : it->second;
}

namespace {

using nlohmann::json;

// `unit` arrives holding the values to fall back on, and only keys present in `in` overwrite them.
// A failure can leave it half updated, so the caller must drop it.
bool ReadUnit(const json& in, AdUnitBehaviour& unit, std::string& problem) {
    if (!in.is_object()) {
        problem = "a unit must be an object";
        return false;
    }
    unit.fillRate = in.value("fillRate", unit.fillRate);
    if (unit.fillRate < 0 || unit.fillRate > 1) {
        problem = "fillRate must lie in [0, 1]";
        return false;
    }
    if (in.contains("latency")) {
        const json& l = in["latency"];
        // The shape is tested first, so the reads of l[0] and l[1] are valid when the bounds are
        // compared. [1, 1] passes as a fixed latency, [1.5, 0.2] is refused.
        if (!l.is_array() || l.size() != 2 || !l[0].is_number() || !l[1].is_number() ||
            l[0].get<float>() < 0 || l[1].get<float>() < l[0].get<float>()) {
            problem = "latency must be [min, max] seconds with 0 <= min <= max";
            return false;
        }
        unit.minLatencySeconds = l[0].get<float>();
        unit.maxLatencySeconds = l[1].get<float>();
    }
    if (in.contains("failureCodes")) {
        unit.failureCodes = in["failureCodes"].get<std::vector<int>>();
        if (unit.failureCodes.empty()) {
            problem = "failureCodes must list at least one code";
            return false;
        }
    }
    unit.showFailureRate = in.value("showFailureRate", unit.showFailureRate);
    unit.expirySeconds = in.value("expirySeconds", unit.expirySeconds);
    return true;
}

}  // namespace

bool LoadAdNetworkConfig(const std::filesystem::path& file, AdNetworkConfig& out,
                         std::string& error) {
    std::string text;
    json doc;
    if (!ReadInputFile(file, InputKind::Data, text, error) ||
        !ParseJsonText(text, file.string(), doc, error)) {
        return false;
    }
    if (!doc.is_object()) {
        error = "ad network file '" + file.string() + "' is not a JSON object";
        return false;
    }
    std::string problem;
    try {
        AdNetworkConfig config;
        config.seed = doc.value("seed", config.seed);
        config.initSeconds = doc.value("initSeconds", config.initSeconds);
        config.initFails = doc.value("initFails", config.initFails);
        if (doc.contains("adapters")) config.adapters = doc["adapters"].get<AdapterStatusMap>();
        // A non-empty `problem` makes the later sections skip themselves, so the first problem
        // found is the one reported.
        if (doc.contains("defaultUnit") &&
            !ReadUnit(doc["defaultUnit"], config.defaultUnit, problem)) {
            problem = "defaultUnit: " + problem;
        }
        if (problem.empty() && doc.contains("units")) {
            for (const auto& [id, unit] : doc["units"].items()) {
                // With a default of fillRate 0.9 and latency [0.2, 1.5], a unit listing only
                // fillRate 0.5 keeps that latency.
                AdUnitBehaviour behaviour = config.defaultUnit;
                if (!ReadUnit(unit, behaviour, problem)) {
                    problem = "units." + id + ": " + problem;
                    break;
                }
                config.units[id] = behaviour;
            }
        }
        if (problem.empty() && doc.contains("formats")) {
            for (AdFormat format : kFullScreenAdFormats) {
                const char* key = AdFormatKey(format);
                if (!doc["formats"].contains(key)) continue;
                const json& f = doc["formats"][key];
                // The entry already holds the format's built-in values: a rewarded section with
                // only lengthSeconds 20 still grants 1 "reward".
                AdFormatBehaviour& b = config.formats[format];
                b.lengthSeconds = f.value("lengthSeconds", b.lengthSeconds);
                b.closableAfterSeconds = f.value("closableAfterSeconds", b.closableAfterSeconds);
                b.rewardType = f.value("rewardType", b.rewardType);
                b.rewardAmount = f.value("rewardAmount", b.rewardAmount);
                // AdOverlay divides the elapsed time by the ad's length, so a zero length must not
                // get through.
                if (b.lengthSeconds <= 0 || b.closableAfterSeconds < 0) {
                    problem = std::string("formats.") + key +
                              ": lengthSeconds must be positive, closableAfterSeconds not negative";
                    break;
                }
            }
        }
        if (problem.empty()) {
            out = std::move(config);
            return true;
        }
    } catch (const json::exception& e) {
        problem = e.what();
    }
    error = "ad network file '" + file.string() + "': " + problem;
    return false;
}

}  // namespace dinosim
