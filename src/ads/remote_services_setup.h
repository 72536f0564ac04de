#pragma once
// Starts the remote client's platform for analytics and crash reporting, forwards the game's
// analytics events once the client is ready, and loads the next scene 3 s after the client's
// dependency check ends (ready or not). Run-wide single instance.

#include <string>

#include "events/singelton.h"
#include "platform/services/analytics.h"

namespace dinosim {

class RemoteServicesSetup : public Singelton<RemoteServicesSetup> {
  public:
    static constexpr double kNextSceneDelaySeconds = 3;

    bool isInit = false;
    std::string nextSceneName;  // empty: the scene stays

    void Init();
    void LoadScene();
    void LogEvent(const std::string& eventName);
    void LogEvent(const std::string& eventName, const std::string& parameterName,
                  const std::string& parameterValue);
    void LogEvent(const std::string& eventName,
                  const std::pair<std::string, std::string>& parameter);

    void Start() override { Init(); }

  private:
    bool _app = false;  // the client's default app is held (nothing more is done with it)
};

}  // namespace dinosim
