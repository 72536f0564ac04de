/*
 * Runs the remote client's dependency check and acts on the answer in a callback. Both outcomes
 * switch analytics collection on and schedule the scene change, but only an available client sets
 * isInit. The LogEvent overloads read that flag, so events sent before it is set are dropped, not
 * kept for later.
 */
#include "ads/remote_services_setup.h"

#include "platform/core/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/platform_services.h"

namespace dinosim {

void RemoteServicesSetup::Init() {
    if (isInit) return;
    Ref<RemoteServicesSetup> self(this);
    ServicesModule::Get().remoteConfig().CheckAndFixDependenciesAsync(
        [self](DependencyStatus status) {
            // The answer can come after this object is gone, so the captured Ref is tested before
            // anything is touched.
            if (!self) return;
            ServicesModule& services = ServicesModule::Get();
            services.analytics().SetAnalyticsCollectionEnabled(true);
            if (status == DependencyStatus::Available) {
                self->_app = true;
                self->isInit = true;
                services.crashReporter().SetReportUncaughtExceptionsAsFatal(true);
            } else {
                Log::Info(std::string("Could not resolve all remote service dependencies: ") +
                          DependencyStatusName(status));
            }
            // Scheduled outside the branch so that a failed check still leads to the next scene.
            // The Ref is tested again because the object can go during the wait.
            self->Invoke(
                [self] {
                    if (self) self->LoadScene();
                },
                kNextSceneDelaySeconds);
        });
}

void RemoteServicesSetup::LoadScene() {
    if (nextSceneName.empty()) return;
    if (!Engine::Current().scenes().LoadScene(nextSceneName)) {
        Log::Error("RemoteServicesSetup: there is no scene named '" + nextSceneName + "'");
    }
}

void RemoteServicesSetup::LogEvent(const std::string& eventName) {
    if (!isInit) return;
    ServicesModule::Get().analytics().LogEvent(eventName, {});
}

void RemoteServicesSetup::LogEvent(const std::string& eventName, const std::string& parameterName,
                                   const std::string& parameterValue) {
    if (!isInit) return;
    ServicesModule::Get().analytics().LogEvent(eventName, {{parameterName, parameterValue}});
}

void RemoteServicesSetup::LogEvent(const std::string& eventName,
                                   const std::pair<std::string, std::string>& parameter) {
    if (!isInit) return;
    ServicesModule::Get().analytics().LogEvent(eventName, {parameter});
}

}  // namespace dinosim
