#pragma once
// The game's outside addresses. The privacy-policy address is a setting of the game data
// (game.json); until something sets `privacyPolicyLink`, the first press reads it from there.

#include <string>

namespace dinosim {

class Links {
  public:
    static inline std::string privacyPolicyLink;

    // Opens the privacy-policy page in the system browser. False (with an error on the log)
    // when there is no usable address or no browser could be started.
    static bool OnPrivacyButtonPressed();
};

}  // namespace dinosim
