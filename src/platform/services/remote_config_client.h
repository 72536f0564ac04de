#pragma once
// The remote-configuration client as the game calls it (a phone build puts the vendor's SDK
// behind this): a dependency check, fetch, activation, all active values, and a stream of
// real-time updates. Every callback runs on the main thread (through the engine's main-thread
// queue), never inside the call that started the work.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/services/config_value.h"

namespace dinosim {

enum class DependencyStatus : int { Available = 0, UnavailableOther = 1 };
enum class LastFetchStatus : int { Success = 0, Failure = 1, Pending = 2 };
enum class RemoteConfigError : int {
    None = 0,
    ConfigUpdateStreamError = 1,     // the source could not be reached
    ConfigUpdateMessageInvalid = 2,  // the source sent a document that is not a config
    ConfigUpdateNotFetched = 3,
    ConfigUpdateUnavailable = 4,
};
const char* DependencyStatusName(DependencyStatus status);
const char* RemoteConfigErrorName(RemoteConfigError error);

struct ConfigUpdate {
    RemoteConfigError error = RemoteConfigError::None;
    std::vector<std::string> updatedKeys;
};

struct ActivationResult {
    bool faulted = false;
    std::string error;     // when faulted
    bool changed = false;  // the active values differ from before
};

using ConfigValues = std::map<std::string, ConfigValue>;

class RemoteConfigClient {
  public:
    using UpdateListener = std::function<void(const ConfigUpdate&)>;

    virtual ~RemoteConfigClient() = default;

    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    // Asks the source (a cache expiry of 0 never answers from a cache); `done(completed)`.
    virtual void FetchAsync(double cacheExpirySeconds, std::function<void(bool)> done) = 0;
    virtual LastFetchStatus lastFetchStatus() const = 0;
    // Makes the last fetched values the active ones.
    virtual void ActivateAsync(std::function<void(const ActivationResult&)> done) = 0;
    virtual ConfigValues AllValues() const = 0;

    // The real-time update stream: updates name the keys fetched anew (not yet active).
    virtual int AddUpdateListener(UpdateListener listener) = 0;
    virtual void RemoveUpdateListener(int id) = 0;
};

}  // namespace dinosim
