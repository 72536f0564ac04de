#pragma once
// The game's link to the remote-configuration service: once the client's dependency check
// completes it listens for real-time updates and fetches and activates the values once;
// afterwards values change only through the update stream. Look-ups by key never wait: until
// values have been activated, or for a key the service does not hold, they return the
// caller's default with a warning. Run-wide single instance.

#include <cstdint>
#include <string>

#include "events/singelton.h"
#include "platform/services/remote_config_client.h"

namespace dinosim {

class RemoteConfig : public Singelton<RemoteConfig> {
  public:
    bool GetRemoteConfigBool(const std::string& key, bool defaultValue);
    std::int64_t GetRemoteConfigLong(const std::string& key, std::int64_t defaultValue);
    double GetRemoteConfigDouble(const std::string& key, double defaultValue);
    std::string GetRemoteConfigString(const std::string& key, const std::string& defaultValue);

    // One fetch that always asks the service, then activation.
    void FetchAndStoreRemoteConfigValues();
    void ConfigUpdateListenerEventHandler(const ConfigUpdate& update);

    bool isInit = false;
    bool isConfigFetched() const { return _isConfigFetched; }

    void Start() override;
    void OnDestroy() override;

  private:
    // The value held for `key` when values are active, else null.
    const ConfigValue* Held(const std::string& key) const;

    ConfigValues _remoteConfigValues;
    bool _isConfigFetched = false;
    int updateListener_ = 0;
};

}  // namespace dinosim
