/*
 * Posts the success report to the main-thread queue rather than calling back directly; an empty
 * `done` is skipped.
 */
#include "platform/services/services_core.h"

#include "platform/core/main_thread.h"

namespace dinosim {

void DesktopServicesCore::InitializeAsync(std::function<void(std::optional<std::string>)> done) {
    mainThread_.Post([done = std::move(done)] {
        if (done) done(std::nullopt);
    });
}

}  // namespace dinosim
