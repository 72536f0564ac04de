/*
 * Fetches the privacy-policy address on first need and opens it in the browser; a failed load
 * leaves the address empty, so the next press tries loading again.
 */
#include "frontend/links.h"

#include "frontend/game_data_loader.h"
#include "platform/core/log.h"
#include "platform/services/web_browser.h"

namespace dinosim {

bool Links::OnPrivacyButtonPressed() {
    if (privacyPolicyLink.empty()) {
        if (const std::optional<GameData> data = LoadShippedGameData())
            privacyPolicyLink = data->privacyPolicyLink;
    }
    std::string error;
    if (!OpenWebAddress(privacyPolicyLink, error)) {
        Log::Error("privacy policy: " + error);
        return false;
    }
    return true;
}

}  // namespace dinosim
