#pragma once
// The desktop remote-configuration client: values from the one source given on the command
// line (a JSON file or an http(s) address), fetched on a worker thread, with the results posted
// to the main thread. While an update listener is registered the worker polls the source and
// reports the keys whose values changed, as the vendor's real-time stream does. A failed fetch
// or a bad document never replaces values already fetched. With no source, every fetch fails
// (the game then runs on its built-in defaults) and nothing is ever contacted.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/services/remote_config_client.h"

namespace dinosim {

class MainThreadQueue;

struct RemoteConfigSettings {
    std::string location;         // file path or http(s) address; empty: no source
    double timeoutSeconds = 5.0;  // per connection phase of one fetch
    double pollSeconds = 10.0;    // real-time updates: how often the source is asked
};

class DesktopRemoteConfigClient final : public RemoteConfigClient {
  public:
    DesktopRemoteConfigClient(MainThreadQueue& mainThread, RemoteConfigSettings settings);
    ~DesktopRemoteConfigClient() override;
    DesktopRemoteConfigClient(const DesktopRemoteConfigClient&) = delete;
    DesktopRemoteConfigClient& operator=(const DesktopRemoteConfigClient&) = delete;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void FetchAsync(double cacheExpirySeconds, std::function<void(bool)> done) override;
    LastFetchStatus lastFetchStatus() const override;
    void ActivateAsync(std::function<void(const ActivationResult&)> done) override;
    ConfigValues AllValues() const override;
    int AddUpdateListener(UpdateListener listener) override;
    void RemoveUpdateListener(int id) override;

    // Blocks until every fetch the game asked for has finished (not polls). Headless runs,
    // whose game time runs far ahead of real time, call it each frame so that a fetch takes no
    // game time and a run with the same inputs gets the same values whatever the machine.
    void WaitForRequestedWork();

  private:
    // Worker side.
    void Run();
    void FetchNow(bool fromPoll);
    void PostUpdate(ConfigUpdate update);

    MainThreadQueue& mainThread_;
    const RemoteConfigSettings settings_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;  // run on the worker
    bool stop_ = false;
    bool taskRunning_ = false;
    std::condition_variable idle_;
    LastFetchStatus lastFetchStatus_ = LastFetchStatus::Pending;
    std::optional<ConfigValues> fetched_;  // last good document, not yet active
    ConfigValues active_;
    std::string lastDocument_;  // text of the last good document
    std::string lastBadDocument_;
    bool sourceFailing_ = false;
    // Listeners are touched on the main thread only; the worker reads whether any exist.
    // Shared with posted deliveries, which find it gone once the client is destroyed.
    std::shared_ptr<std::map<int, UpdateListener>> listeners_ =
        std::make_shared<std::map<int, UpdateListener>>();
    int nextListener_ = 1;
    bool polling_ = false;
    std::thread worker_;
};

}  // namespace dinosim
