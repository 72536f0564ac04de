/*
 * Reduces the platform's reachability state to yes or no: Wi-Fi and mobile data both count as
 * connected. The state is read afresh on each call, and messages appear only while debug is set.
 */
#include "ads/internet_checker.h"

#include "platform/core/log.h"
#include "platform/services/platform_services.h"

namespace dinosim {

bool InternetChecker::IsInternetAvailable() {
    switch (ServicesModule::Get().reachability().Current()) {
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            Log("Connected via Wi-Fi.");
            return true;
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            Log("Connected via Mobile Data.");
            return true;
        case NetworkReachability::NotReachable:
            Log("No internet connection.");
            return false;
    }
    // A state outside the three enumerators counts as connected.
    return true;
}

void InternetChecker::Log(std::string_view message) const {
    if (debug) dinosim::Log::Info(message);
}

}  // namespace dinosim
