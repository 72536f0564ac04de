/*
 * Supplies the behaviour that ad units share: logging gated by a per-unit flag, a readable unit
 * name, and the filling of the identifier list from a text file, where lines that do not have the
 * shape of an identifier are skipped.
 */
#include "ads/abstract_ad.h"

#include <fstream>

#include "platform/core/log.h"

namespace dinosim {

namespace {

// The network's publisher prefix that a long identifier carries.
constexpr std::string_view kPublisherPrefix = "ca-app-pub-";

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text has no first character to keep, so it yields an empty string.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

void AbstractAd::Log(std::string_view message) const {
    if (debugAd) dinosim::Log::Info(message);
}

std::string AbstractAd::Describe() const {
    return std::string(MediationNetworkName(mediationNetwork)) + " " + AdTypeName(adType) + " " +
           AdPriorityName(adPriority);
}

void AbstractAd::Validate() {
    if (enableThisAd && !idsPath.empty() && adIds.empty()) AssignIds();
}

void AbstractAd::AssignIds() {
    // Cleared before the file is opened, so an unreadable file leaves the unit with no
    // identifiers.
    adIds.clear();
    std::ifstream in(idsPath);
    if (!in) {
        dinosim::Log::Error("Cannot read ad unit identifiers from '" + idsPath + "'");
        return;
    }
    for (std::string line; std::getline(in, line);) {
        const std::string id = Trim(line);
        const bool shortId = id.size() == 16;
        const bool longId = id.size() == 38 && id.find(kPublisherPrefix) != std::string::npos;
        if (!shortId && !longId) continue;
        dinosim::Log::Info("Banner ID Added To List : " + line);
        adIds.push_back(id);
    }
}

}  // namespace dinosim
