#pragma once
// The engine's registry of what a phone provides around the game: network reachability, the
// remote-configuration client, analytics, crash records, the services core and the
// advertising network. One ServicesModule lives in the engine; game code reaches it with
// `ServicesModule::Get()`, which installs the desktop defaults (no remote source, the system's
// routing state, the simulated ad network) when the app has not installed one.
//
// Each frame (stage 1) it advances the simulated ad network, keeps its overlay in step and
// holds game time still (and frees a locked cursor) while a full-screen ad is on screen, as a
// phone pauses the game behind an ad. Window focus loss and return reach the ad network as
// background and foreground.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/engine_module.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/crash_reporter.h"
#include "platform/services/reachability.h"
#include "platform/services/remote_config_client.h"
#include "platform/services/services_core.h"

namespace dinosim {

class AdOverlay;
class Engine;
class SimulatedAdNetwork;
class Window;

struct ServicesOptions {
    bool offline = false;
    std::string remoteConfig;  // file path or http(s) address; empty: none
    double remoteTimeoutSeconds = 5;
    double remotePollSeconds = 10;
    std::optional<float> adFill;          // one fill rate for every ad unit
    std::filesystem::path adNetworkFile;  // empty: assets/ads/ad_network.json
    std::filesystem::path dataDir;        // analytics and crash records; empty: none written
    std::uint64_t seed = 0;
    bool headless = true;  // ads close themselves after their length
};

class ServicesModule final : public EngineModule {
  public:
    // The parts, for tests that bring their own.
    struct Parts {
        std::unique_ptr<Reachability> reachability;
        std::unique_ptr<RemoteConfigClient> remoteConfig;
        std::unique_ptr<AnalyticsClient> analytics;
        std::unique_ptr<CrashReporter> crashReporter;
        std::unique_ptr<ServicesCore> core;
        std::unique_ptr<AdNetwork> ads;
    };

    // `headless`: fetches the game asks for complete within the frame (see
    // DesktopRemoteConfigClient::WaitForRequestedWork).
    explicit ServicesModule(Parts parts, bool headless = true);
    ~ServicesModule() override;

    // Builds the desktop services from `options` into `engine`; false with `error` naming the
    // file and the problem (an unreadable ad network file). Reports a crash record that the
    // previous run left.
    static bool Install(Engine& engine, const ServicesOptions& options, std::string& error);
    // The engine's services, installing the defaults when there are none yet.
    static ServicesModule& Get();
    static ServicesModule* Find();

    Reachability& reachability() { return *parts_.reachability; }
    RemoteConfigClient& remoteConfig() { return *parts_.remoteConfig; }
    AnalyticsClient& analytics() { return *parts_.analytics; }
    CrashReporter& crashReporter() { return *parts_.crashReporter; }
    ServicesCore& core() { return *parts_.core; }
    AdNetwork& ads() { return *parts_.ads; }
    // The simulated network when that is the ad network in use.
    SimulatedAdNetwork* simulatedAds() { return simulated_; }
    AdOverlay* adOverlay() { return overlay_.get(); }

    // Focus loss and return become the app's background and foreground.
    void ConnectWindow(Window& window);

    void BeginFrame() override;

  private:
    void HoldTimeWhileAdShows(Engine& engine);

    Parts parts_;
    SimulatedAdNetwork* simulated_ = nullptr;
    std::unique_ptr<AdOverlay> overlay_;
    bool headless_;
    Window* window_ = nullptr;
    int focusListener_ = 0;
    std::optional<double> heldTimeScale_;
    bool cursorWasLocked_ = false;
};

}  // namespace dinosim
