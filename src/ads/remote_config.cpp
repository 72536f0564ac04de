/*
 * Holds the activated remote values and answers typed look-ups from them. Start waits for the
 * dependency check, then registers the update listener and begins the first fetch. Fetching,
 * activating and storing run as nested callbacks, so a look-up made in the meantime gets its
 * default. Real-time updates end in the same step: activate, then replace the stored values. The
 * four getters all go through Held, which finds nothing until _isConfigFetched is set.
 */
#include "ads/remote_config.h"

#include <charconv>

#include "platform/core/log.h"
#include "platform/services/platform_services.h"

namespace dinosim {

namespace {

std::string DefaultText(bool value) {
    return value ? "True" : "False";
}
std::string DefaultText(std::int64_t value) {
    return std::to_string(value);
}
// std::to_chars writes the shortest text that reads back as the same double, so 0.1 prints as
// "0.1" where std::to_string would give "0.100000". The buffer has room for the longest such text.
std::string DefaultText(double value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

// Serves the bool, integer and double getters. The string getter writes its own warning, as
// DefaultText has no overload for strings.
template <class T>
T Fallback(const std::string& key, T defaultValue) {
    Log::Warning("Key " + key + " not found in Remote Config or values not fetched. Returning " +
                 "default value: " + DefaultText(defaultValue));
    return defaultValue;
}

// A held value that does not read as the asked type: the default, with a warning (a bad value
// on the service must not stop the game).
template <class T>
T Unreadable(const std::string& key, const ConfigValue& value, T defaultValue) {
    Log::Warning(
        "Key " + key + " holds '" + value.StringValue() +
        "', which is not of the asked type. Returning default value: " + DefaultText(defaultValue));
    return defaultValue;
}

}  // namespace

void RemoteConfig::Start() {
    Ref<RemoteConfig> self(this);
    // The callbacks here hold a Ref and test it first, because the object may be gone by the time
    // the service answers.
    ServicesModule::Get().remoteConfig().CheckAndFixDependenciesAsync([self](DependencyStatus) {
        if (!self) return;
        RemoteConfigClient& client = ServicesModule::Get().remoteConfig();
        self->updateListener_ = client.AddUpdateListener([self](const ConfigUpdate& update) {
            if (self) self->ConfigUpdateListenerEventHandler(update);
        });
        Log::Info("Remote Config initialized. Fetching values...");
        self->FetchAndStoreRemoteConfigValues();
        // Set after the listener is registered, so OnDestroy removes a listener only when
        // updateListener_ holds a real registration.
        self->isInit = true;
    });
}

void RemoteConfig::OnDestroy() {
    if (!isInit) return;
    // Find is used with a null test because the services may already be gone at shutdown.
    if (ServicesModule* services = ServicesModule::Find()) {
        services->remoteConfig().RemoveUpdateListener(updateListener_);
    }
}

void RemoteConfig::FetchAndStoreRemoteConfigValues() {
    Ref<RemoteConfig> self(this);
    ServicesModule::Get().remoteConfig().FetchAsync(0, [self](bool completed) {
        if (!self) return;
        // Two separate checks: the task has to complete, and the fetch itself has to report
        // success. If either fails, the stored values and _isConfigFetched stay as they were.
        if (!completed) {
            Log::Info("Remote Config fetch task failed.");
            return;
        }
        RemoteConfigClient& client = ServicesModule::Get().remoteConfig();
        if (client.lastFetchStatus() != LastFetchStatus::Success) {
            Log::Warning("Remote Config fetch failed or no new data was fetched.");
            return;
        }
        client.ActivateAsync([self](const ActivationResult&) {
            if (!self) return;
            Log::Info("Remote Config values fetched and activated.");
            self->_isConfigFetched = true;
            self->_remoteConfigValues = ServicesModule::Get().remoteConfig().AllValues();
        });
    });
}

// An update names the changed keys but brings no values here. They become readable after
// activation, when the whole stored set is replaced.
void RemoteConfig::ConfigUpdateListenerEventHandler(const ConfigUpdate& update) {
    if (update.error != RemoteConfigError::None) {
        Log::Error(std::string("Error occurred while listening: ") +
                   RemoteConfigErrorName(update.error));
        return;
    }
    std::string keys;
    for (const std::string& key : update.updatedKeys) keys += (keys.empty() ? "" : ", ") + key;
    Log::Info("Updated keys: " + keys);
    Ref<RemoteConfig> self(this);
    ServicesModule::Get().remoteConfig().ActivateAsync([self](const ActivationResult& result) {
        if (!self) return;
        // A failed activation leaves the earlier values in use.
        if (result.faulted) {
            Log::Error("Error activating Remote Config values: " + result.error);
            return;
        }
        Log::Info("Remote Config values updated and activated.");
        self->_remoteConfigValues = ServicesModule::Get().remoteConfig().AllValues();
        // Lets an update open the look-ups even when the first fetch failed.
        self->_isConfigFetched = true;
    });
}

// Null covers both cases, no active values and an unknown key. The pointer refers into
// _remoteConfigValues, so use it at once and don't keep it: the next activation replaces that set.
const ConfigValue* RemoteConfig::Held(const std::string& key) const {
    if (!_isConfigFetched) return nullptr;
    auto it = _remoteConfigValues.find(key);
    return it == _remoteConfigValues.end() ? nullptr : &it->second;
}

bool RemoteConfig::GetRemoteConfigBool(const std::string& key, bool defaultValue) {
    const ConfigValue* held = Held(key);
    if (!held) return Fallback(key, defaultValue);
    const auto value = held->BooleanValue();
    // The test asks whether the conversion succeeded, not what it gave, so a stored false is
    // returned as false even when the default is true. The integer and double getters treat a
    // stored 0 the same way.
    return value ? *value : Unreadable(key, *held, defaultValue);
}

std::int64_t RemoteConfig::GetRemoteConfigLong(const std::string& key, std::int64_t defaultValue) {
    const ConfigValue* held = Held(key);
    if (!held) return Fallback(key, defaultValue);
    const auto value = held->LongValue();
    return value ? *value : Unreadable(key, *held, defaultValue);
}

double RemoteConfig::GetRemoteConfigDouble(const std::string& key, double defaultValue) {
    const ConfigValue* held = Held(key);
    if (!held) return Fallback(key, defaultValue);
    const auto value = held->DoubleValue();
    return value ? *value : Unreadable(key, *held, defaultValue);
}

std::string RemoteConfig::GetRemoteConfigString(const std::string& key,
                                                const std::string& defaultValue) {
    const ConfigValue* held = Held(key);
    // Text needs no conversion, so a held value is returned as it stands and there is no
    // unreadable case.
    if (held) return held->StringValue();
    Log::Warning("Key " + key + " not found in Remote Config or values not fetched. Returning " +
                 "default value: " + defaultValue);
    return defaultValue;
}

}  // namespace dinosim
