/*
 * Hands the services core a callback that logs the outcome first and then runs the caller's
 * `done`, on failure as on success.
 */
#include "ads/services_initializer.h"

#include "platform/core/log.h"
#include "platform/services/platform_services.h"

namespace dinosim {

void ServicesInitializer::InitializeServices(std::function<void()> done) {
    auto report = [done = std::move(done)](std::optional<std::string> failure) {
        if (failure) {
            Log::Error("Game services initialization failed: " + *failure);
        } else {
            Log::Info("Game services initialized successfully.");
        }
        if (done) done();
    };
    // Catches what the call itself throws; a failure the core reports arrives as text through the
    // callback.
    try {
        ServicesModule::Get().core().InitializeAsync(std::move(report));
    } catch (const std::exception& e) {
        Log::Error(std::string("Game services initialization failed: ") + e.what());
    }
}

}  // namespace dinosim
