#pragma once
// Whether the device has a network route right now. Every ad request and the ad manager's
// start-up ask first; with no route nothing is requested. Reads the platform's reachability,
// which never sends traffic and never blocks. Run-wide single instance.

#include <string_view>

#include "events/singelton.h"

namespace dinosim {

class InternetChecker : public Singelton<InternetChecker> {
  public:
    bool debug = false;

    bool IsInternetAvailable();
    void Log(std::string_view message) const;
};

}  // namespace dinosim
