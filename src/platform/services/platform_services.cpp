/*
 * Assembles the services around the game into one engine module and drives them each frame.
 * Install builds the parts from the options and adds the module; Get falls back to a module with
 * empty Parts, whose constructor fills the gaps with defaults. BeginFrame first waits for
 * requested configuration fetches when headless, then ticks the simulated ad network, refreshes
 * its overlay and stops or resumes game time. The last three steps apply only when the ad network
 * in use is the simulated one.
 */
#include "platform/services/platform_services.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/io/assets_directory.h"
#include "platform/services/ad_overlay.h"
#include "platform/services/desktop_remote_config_client.h"
#include "platform/services/remote_config_source.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/window/window.h"

namespace dinosim {

namespace {

// Analytics and crash records stand in for the vendor's upload: they need somewhere to go even
// when the app gave no data folder (tests), so such runs write nothing.
class DroppedAnalytics final : public AnalyticsClient {
  public:
    void SetAnalyticsCollectionEnabled(bool) override {}
    void LogEvent(const std::string&, const AnalyticsParameters&) override {}
};
class NoCrashReporter final : public CrashReporter {
  public:
    void SetReportUncaughtExceptionsAsFatal(bool) override {}
};

std::filesystem::path DefaultAdNetworkFile() {
    return AssetsDirectory() / "ads" / "ad_network.json";
}

}  // namespace

ServicesModule::ServicesModule(Parts parts, bool headless)
    : parts_(std::move(parts)), headless_(headless) {
    Engine* engine = Engine::TryCurrent();
    if (!parts_.reachability) {
        parts_.reachability = std::make_unique<SystemReachability>();
    }
    // This client, the core and the ad network need the engine's main-thread queue. With no
    // current engine they stay null unless the caller supplied them, and their accessors must not
    // be used then.
    if (!parts_.remoteConfig && engine) {
        parts_.remoteConfig = std::make_unique<DesktopRemoteConfigClient>(engine->mainThread(),
                                                                          RemoteConfigSettings{});
    }
    if (!parts_.analytics) parts_.analytics = std::make_unique<DroppedAnalytics>();
    if (!parts_.crashReporter) parts_.crashReporter = std::make_unique<NoCrashReporter>();
    if (!parts_.core && engine)
        parts_.core = std::make_unique<DesktopServicesCore>(engine->mainThread());
    if (!parts_.ads && engine) {
        AdNetworkConfig config;
        std::string error;
        // A load failure is only logged here, unlike in Install, and the network is still created
        // from the config as it stands.
        if (!LoadAdNetworkConfig(DefaultAdNetworkFile(), config, error)) Log::Error(error);
        // The network gets a plain pointer to the reachability part. Parts declares ads last, so
        // the network is destroyed before the object it points to.
        parts_.ads = std::make_unique<SimulatedAdNetwork>(engine->mainThread(), std::move(config),
                                                          parts_.reachability.get(), true, 0);
    }
    // Null when a caller brought another kind of ad network; there is then no overlay, and
    // BeginFrame leaves game time alone.
    simulated_ = dynamic_cast<SimulatedAdNetwork*>(parts_.ads.get());
    if (simulated_) overlay_ = std::make_unique<AdOverlay>(*simulated_);
}

ServicesModule::~ServicesModule() {
    // The connected callback captures this module, so it must not stay connected after the module
    // is gone.
    if (window_) window_->onFocusChanged.Disconnect(focusListener_);
    // The module can go away while an ad is on screen; without this the engine would keep a time
    // scale of 0.
    if (heldTimeScale_) {
        if (Engine* engine = Engine::TryCurrent()) engine->time().timeScale = *heldTimeScale_;
    }
}

bool ServicesModule::Install(Engine& engine, const ServicesOptions& options, std::string& error) {
    AdNetworkConfig adConfig;
    const std::filesystem::path adFile =
        options.adNetworkFile.empty() ? DefaultAdNetworkFile() : options.adNetworkFile;
    // Loaded before anything is built, so a failure returns with no worker started and the engine
    // unchanged.
    if (!LoadAdNetworkConfig(adFile, adConfig, error)) return false;
    adConfig.fillOverride = options.adFill;

    Parts parts;
    if (options.offline) {
        parts.reachability = std::make_unique<FixedReachability>(NetworkReachability::NotReachable);
    } else {
        parts.reachability = std::make_unique<SystemReachability>();
    }
    if (!options.remoteConfig.empty()) {
        Log::Info("Remote configuration from " + RedactedLocation(options.remoteConfig));
    }
    parts.remoteConfig = std::make_unique<DesktopRemoteConfigClient>(
        engine.mainThread(),
        RemoteConfigSettings{options.remoteConfig, options.remoteTimeoutSeconds,
                             options.remotePollSeconds});
    // Without a data folder both parts stay null, and the ServicesModule constructor puts in the
    // versions that write nothing.
    if (!options.dataDir.empty()) {
        parts.analytics = std::make_unique<JsonLinesAnalytics>(options.dataDir / "analytics.jsonl");
        auto crash = std::make_unique<SignalCrashReporter>(options.dataDir);
        if (auto previous = crash->TakePreviousCrash()) {
            Log::Warning("The previous run ended with a crash: " + *previous);
        }
        parts.crashReporter = std::move(crash);
    }
    parts.core = std::make_unique<DesktopServicesCore>(engine.mainThread());
    // Moving Parts into the module moves only the owning pointers, so the reachability address
    // passed here stays valid.
    parts.ads = std::make_unique<SimulatedAdNetwork>(engine.mainThread(), std::move(adConfig),
                                                     parts.reachability.get(), options.headless,
                                                     options.seed);
    engine.AddModule(std::make_unique<ServicesModule>(std::move(parts), options.headless));
    return true;
}

ServicesModule* ServicesModule::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetModule<ServicesModule>() : nullptr;
}

ServicesModule& ServicesModule::Get() {
    if (ServicesModule* found = Find()) return *found;
    return Engine::Current().AddModule(std::make_unique<ServicesModule>(Parts{}));
}

void ServicesModule::ConnectWindow(Window& window) {
    if (window_) window_->onFocusChanged.Disconnect(focusListener_);
    // Not owned. The destructor and a later ConnectWindow call both disconnect through this
    // pointer, so the window must still exist then.
    window_ = &window;
    focusListener_ = window.onFocusChanged.Connect([this](bool focused) {
        parts_.ads->NotifyAppState(focused ? AppState::Foreground : AppState::Background);
    });
}

void ServicesModule::BeginFrame() {
    if (headless_) {
        if (auto* desktop = dynamic_cast<DesktopRemoteConfigClient*>(parts_.remoteConfig.get())) {
            desktop->WaitForRequestedWork();
        }
    }
    Engine* engine = Engine::TryCurrent();
    if (!engine || !simulated_) return;
    // The ad clock runs on unscaledTime because timeScale is 0 while an ad shows. Ticking first
    // lets the overlay and the time hold below act on an ad that opened or closed in this same
    // frame.
    simulated_->Tick(engine->time().unscaledTime);
    overlay_->Refresh(*engine);
    HoldTimeWhileAdShows(*engine);
}

void ServicesModule::HoldTimeWhileAdShows(Engine& engine) {
    double& scale = engine.time().timeScale;
    if (simulated_->showing()) {
        // The scale is saved only on the first frame of an ad. With a game scale of 1.5, that
        // frame stores 1.5 and sets 0; later frames skip this block, so the stored 1.5 is not
        // replaced by 0 and comes back when the ad closes.
        if (!heldTimeScale_) {
            heldTimeScale_ = scale;
            scale = 0;
            // The ad's close button needs the pointer, even when the game had it locked.
            cursorWasLocked_ = Input::CursorLocked();
            if (cursorWasLocked_) Input::SetCursorLocked(false);
        }
    } else if (heldTimeScale_) {
        scale = *heldTimeScale_;
        heldTimeScale_.reset();
        if (cursorWasLocked_) Input::SetCursorLocked(true);
        cursorWasLocked_ = false;
    }
}

}  // namespace dinosim
