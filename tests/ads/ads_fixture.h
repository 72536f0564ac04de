/*
 * Gives each test its own engine and steps it by hand at 60 frames a second, so seconds in the
 * tests are simulated frames and not real waiting. A test first adjusts the public settings, then
 * InstallServices builds the services from them, and then a manager or unit is added and frames
 * are run. The scripted client answers through the main-thread queue, so its callbacks arrive
 * after the call that asked for them. The engine owns the services; the fixture keeps raw
 * pointers, which end with it.
 */
#pragma once
// An engine with scripted services for the ad layer's tests: a remote-configuration client
// whose answers the test sets, a fixed reachability, analytics that remember what they were
// sent, and the simulated ad network with identifiers that always or never fill.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_layer_setup.h"
#include "ads/ad_manager.h"
#include "events/event_manager.h"
#include "platform/core/engine.h"
#include "platform/core/main_thread.h"
#include "platform/core/scene.h"
#include "platform/services/platform_services.h"
#include "platform/services/simulated_ad_network.h"

namespace dinosim::test_ads {

// Values move in three stages: `server` is copied to fetched_ by a successful fetch or an update,
// and fetched_ to active_ by an activation. AllValues shows the last stage only, so a change to
// `server` stays unseen until both copies have been made.
class ScriptedRemoteConfig final : public RemoteConfigClient {
  public:
    explicit ScriptedRemoteConfig(MainThreadQueue& queue) : queue_(queue) {}

    ConfigValues server;  // what the service holds
    LastFetchStatus fetchStatus = LastFetchStatus::Success;
    DependencyStatus dependencies = DependencyStatus::Available;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override {
        // Reads `dependencies` when the queued task runs, not when the call is made, so a test may
        // still change it before the next frame. The same holds for fetchStatus and `server` in
        // FetchAsync.
        queue_.Post([this, done] { done(dependencies); });
    }
    void FetchAsync(double, std::function<void(bool)> done) override {
        queue_.Post([this, done] {
            last_ = fetchStatus;
            if (fetchStatus == LastFetchStatus::Success) fetched_ = server;
            // Reports completion even when the fetch failed; the outcome is in lastFetchStatus,
            // set before this call. A failed fetch leaves fetched_ as it was.
            done(true);
        });
    }
    LastFetchStatus lastFetchStatus() const override { return last_; }
    void ActivateAsync(std::function<void(const ActivationResult&)> done) override {
        queue_.Post([this, done] {
            active_ = fetched_;
            done({});
        });
    }
    ConfigValues AllValues() const override { return active_; }
    int AddUpdateListener(UpdateListener listener) override {
        // Identifiers start at 1 and are not reused after a removal.
        listeners_[++next_] = std::move(listener);
        return next_;
    }
    void RemoveUpdateListener(int id) override { listeners_.erase(id); }
    std::size_t listenerCount() const { return listeners_.size(); }

    // The service pushes its current values (or an error) down the update stream.
    void PushUpdate(RemoteConfigError error = RemoteConfigError::None) {
        std::vector<std::string> keys;
        // An error sends an empty key list and leaves fetched_ alone. A normal update fills
        // fetched_ but does not activate it; that is left to the listener.
        if (error == RemoteConfigError::None) {
            fetched_ = server;
            for (const auto& [k, v] : server) keys.push_back(k);
        }
        // Each task holds its own copy of the listener, so one removed after the push but before
        // the queue runs is still called.
        for (auto& [id, l] : listeners_) queue_.Post([l, error, keys] { l({error, keys}); });
    }

  private:
    MainThreadQueue& queue_;
    LastFetchStatus last_ = LastFetchStatus::Pending;
    ConfigValues fetched_, active_;
    std::map<int, UpdateListener> listeners_;
    int next_ = 0;
};

// Keeps event names in order and drops their parameters. Names are recorded even while collection
// is disabled, so a test sees every call that reached the client.
class RecordingAnalytics final : public AnalyticsClient {
  public:
    void SetAnalyticsCollectionEnabled(bool on) override { enabled = on; }
    void LogEvent(const std::string& name, const AnalyticsParameters&) override {
        events.push_back(name);
    }
    bool enabled = false;
    std::vector<std::string> events;
};

// Identifiers on the test network.
inline const std::string kFills = "fills";  // always, after 0.1 s
inline const std::string kNever = "never";  // never, after 0.1 s
// Behaves just like kFills; the second name serves to tell two units apart.
inline const std::string kFills2 = "fills-2";

class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EventManager::Clear();
        engine_ = std::make_unique<Engine>();
        // Null means that no services are installed yet, which BuildManager relies on. Tests that
        // restart halfway through call TearDown and SetUp themselves, and the old pointers would
        // dangle without this.
        remote_ = nullptr;
        analytics_ = nullptr;
        network_ = nullptr;
        AdUnitBehaviour fills, never;
        fills.fillRate = 1;
        fills.minLatencySeconds = fills.maxLatencySeconds = 0.1f;
        // Copied after the latency is set, so a failure also takes 0.1 s to arrive.
        never = fills;
        never.fillRate = 0;
        network.units[kFills] = fills;
        network.units[kFills2] = fills;
        network.units[kNever] = never;
        network.defaultUnit = fills;
        network.initSeconds = 0.1f;
    }
    void TearDown() override {
        engine_.reset();
        EventManager::Clear();
    }

    // Installs the services; call after adjusting `network`, `online` or `autoCloseAds`.
    void InstallServices() {
        ServicesModule::Parts parts;
        parts.reachability = std::make_unique<FixedReachability>(
            online ? NetworkReachability::ReachableViaLocalAreaNetwork
                   : NetworkReachability::NotReachable);
        auto remote = std::make_unique<ScriptedRemoteConfig>(engine_->mainThread());
        remote_ = remote.get();
        parts.remoteConfig = std::move(remote);
        auto analytics = std::make_unique<RecordingAnalytics>();
        analytics_ = analytics.get();
        parts.analytics = std::move(analytics);
        // Takes a plain pointer to the reachability object, so that part has to exist by now.
        // Moving `parts` below hands over ownership but leaves the object where it is, and the
        // pointer stays good.
        auto ads = std::make_unique<SimulatedAdNetwork>(engine_->mainThread(), network,
                                                        parts.reachability.get(), autoCloseAds, 1);
        network_ = ads.get();
        parts.ads = std::move(ads);
        engine_->AddModule(std::make_unique<ServicesModule>(std::move(parts)));
    }

    // The ad manager with the given units (class → identifiers).
    AdManager& BuildManager(
        const std::vector<std::pair<std::string, std::vector<std::string>>>& units,
        bool debug = true) {
        // Installs with the settings as they are now; later changes to `online` or `autoCloseAds`
        // have no effect on these services.
        if (!network_) InstallServices();
        AdLayerSettings settings;
        settings.debug = debug;
        for (const auto& [cls, ids] : units)
            settings.units.push_back({cls, ids, true, false, debug});
        AdManager* manager = BuildAdLayer(engine_->activeScene(), settings);
        EXPECT_TRUE(manager);
        return *manager;
    }

    void Run(double seconds) {
        // Rounds to whole frames: 0.45 s is 27 frames and 0.05 s is 3.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) engine_->RunFrame(1.0 / 60);
    }
    // Runs frames until `done` (at most `limit` seconds of frames); false when it never held.
    template <class Pred>
    bool RunUntil(Pred done, double limit = 30) {
        // The condition is tested before each frame and once more after the last, so something
        // already true costs no frame. A limit of 2 allows 120 frames.
        for (int i = 0; i < limit * 60; ++i) {
            if (done()) return true;
            engine_->RunFrame(1.0 / 60);
        }
        return done();
    }
    double Now() const { return engine_->time().time; }
    const AdFormatCounts& Counts(AdFormat f) const { return network_->stats().formats.at(f); }

    AdNetworkConfig network;
    bool online = true;
    bool autoCloseAds = true;
    std::unique_ptr<Engine> engine_;
    ScriptedRemoteConfig* remote_ = nullptr;
    RecordingAnalytics* analytics_ = nullptr;
    SimulatedAdNetwork* network_ = nullptr;
};

}  // namespace dinosim::test_ads
