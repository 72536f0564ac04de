// RemoteConfig and RemoteServicesSetup: defaults until activation, the fetch and update paths,
// every remote key's default, analytics only once the client is ready, the next scene after 3 s.
#include <fstream>

#include <nlohmann/json.hpp>

#include "ads/remote_config.h"
#include "ads/remote_keys.h"
#include "ads/remote_services_setup.h"
#include "ads/services_initializer.h"
#include "ads_fixture.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/scene/scene_manager.h"

namespace dinosim::test_ads {
namespace {

class RemoteConfigTest : public AdsTest {
  protected:
    // The client's answers wait in the queue until a frame runs, so tests may still set the
    // server's values and the fetch status after this returns.
    RemoteConfig& Start() {
        InstallServices();
        RemoteConfig* config = RemoteConfig::Instance();
        return *config;
    }
};

TEST_F(RemoteConfigTest, DefaultsWithAWarningUntilActivationThenTheServiceValues) {
    RemoteConfig& config = Start();
    remote_->server = {{"AdTimer", ConfigValue("45")}, {"IsAdShowBanner", ConfigValue("false")}};
    {
        ScopedLogCapture log;
        // No frame has run yet, so nothing is active and the default comes back although the
        // service already holds 45.
        EXPECT_EQ(config.GetRemoteConfigLong("AdTimer", 70), 70);
        EXPECT_TRUE(log.Contains(LogLevel::Warning,
                                 "Key AdTimer not found in Remote Config or values not fetched. "
                                 "Returning default value: 70"));
    }
    ScopedLogCapture log;
    Run(0.1);
    EXPECT_TRUE(config.isInit);
    EXPECT_TRUE(config.isConfigFetched());
    // Initialised, fetched, then activated, in that order.
    std::vector<std::string> infos;
    for (const LogLine& l : log.Lines()) {
        if (l.level == LogLevel::Info) infos.push_back(l.text);
    }
    ASSERT_GE(infos.size(), 2u);
    EXPECT_EQ(infos[0], "Remote Config initialized. Fetching values...");
    EXPECT_EQ(infos[1], "Remote Config values fetched and activated.");

    // The service holds the text "45", and each getter converts it to the type asked for: 45, "45"
    // and 45.0.
    EXPECT_EQ(config.GetRemoteConfigLong("AdTimer", 70), 45);
    EXPECT_FALSE(config.GetRemoteConfigBool("IsAdShowBanner", true));
    EXPECT_EQ(config.GetRemoteConfigString("AdTimer", "x"), "45");
    EXPECT_DOUBLE_EQ(config.GetRemoteConfigDouble("AdTimer", 1.5), 45.0);
    ScopedLogCapture missing;
    EXPECT_TRUE(config.GetRemoteConfigBool("IsAdShowMrec", true));
    EXPECT_EQ(config.GetRemoteConfigString("Nothing", ""), "");
    ASSERT_GE(missing.Lines().size(), 2u);
    // Booleans are logged as "True" with a capital, and an empty default leaves nothing after the
    // colon and space.
    EXPECT_TRUE(missing.Lines()[0].text.ends_with("Returning default value: True"));
    EXPECT_TRUE(missing.Lines()[1].text.ends_with("Returning default value: "));
    // A value that is not of the asked type falls back too (and says so).
    EXPECT_EQ(config.GetRemoteConfigLong("IsAdShowBanner", 7), 7);
}

TEST_F(RemoteConfigTest, AFailedFetchKeepsDefaultsUntilAnUpdateActivatesValues) {
    RemoteConfig& config = Start();
    remote_->fetchStatus = LastFetchStatus::Failure;
    remote_->server = {{"AdTimer", ConfigValue("30")}};
    ScopedLogCapture log;
    Run(0.1);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Remote Config fetch failed or no new data was fetched."));
    EXPECT_FALSE(config.isConfigFetched());

    // An error on the stream activates nothing and leaves the object listening; the normal push
    // further down still gets through.
    remote_->PushUpdate(RemoteConfigError::ConfigUpdateStreamError);
    Run(0.1);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Error occurred while listening: ConfigUpdateStreamError"));
    EXPECT_FALSE(config.isConfigFetched());

    remote_->PushUpdate();
    Run(0.1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Updated keys: AdTimer"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Remote Config values updated and activated."));
    // The fetch failed, so the 30 can only have come by way of the update: the push fills the
    // fetched values and the listener activates them.
    EXPECT_EQ(config.GetRemoteConfigLong("AdTimer", 70), 30);

    // Destroying it leaves the update stream.
    config.GetNode().Destroy();
    // The count is read after a few frames have run, which gives the destruction time to take
    // effect.
    Run(0.05);
    EXPECT_EQ(remote_->listenerCount(), 0u);
}

TEST_F(RemoteConfigTest, EveryRemoteKeyDefaultsAsTheAssetsSayAndTheManagerReadsThemOnce) {
    std::ifstream in(DINOSIM_SOURCE_DIR "/assets/remote_config/defaults.json");
    const nlohmann::json defaults = nlohmann::json::parse(in);
    const std::vector<std::pair<const char*, nlohmann::json>> keys = {
        {RemoteKeys::kIsAdShowBanner, RemoteKeys::kShowFormatDefault},
        {RemoteKeys::kIsAdShowMrec, RemoteKeys::kShowFormatDefault},
        {RemoteKeys::kIsAdShowInterstitial, RemoteKeys::kShowFormatDefault},
        {RemoteKeys::kIsAdShowRewarded, RemoteKeys::kShowFormatDefault},
        {RemoteKeys::kIsAdShowAppOpen, RemoteKeys::kShowFormatDefault},
        {RemoteKeys::kAdTimer, RemoteKeys::kAdTimerDefault},
        {RemoteKeys::kAdManagerLoadingTime, RemoteKeys::kAdManagerLoadingTimeDefault},
        {RemoteKeys::kUseAppOpenMultiAdUnit, RemoteKeys::kUseMultiAdUnitDefault},
        {RemoteKeys::kUseInterstitialMultiAdUnit, RemoteKeys::kUseMultiAdUnitDefault},
        {RemoteKeys::kUseRewardedMultiAdUnit, RemoteKeys::kUseMultiAdUnitDefault},
    };
    // Equal sizes catch a key that is in the file but not in this list. The opposite case fails in
    // the loop, where at() throws for a missing key.
    EXPECT_EQ(defaults.size(), keys.size());
    for (const auto& [key, value] : keys) EXPECT_EQ(defaults.at(key), value) << key;

    // With nothing on the service, the manager holds 60 s and every switch off before it reads
    // the keys, then the defaults; values arriving later do not change what it read.
    InstallServices();
    remote_->fetchStatus = LastFetchStatus::Failure;
    AdManager& manager = BuildManager({});
    // The manager reads its keys between 0.9 s and 1.1 s after start, so the two checks stand on
    // either side of that moment. 60 is the field's own initial value, 70 the default used for the
    // remote key.
    Run(0.9);
    EXPECT_EQ(manager.AdTimer, 60);
    EXPECT_FALSE(manager.IsAdShowInterstitial);
    Run(0.2);
    EXPECT_EQ(manager.AdTimer, 70);
    EXPECT_TRUE(manager.IsAdShowBanner && manager.IsAdShowMrec && manager.IsAdShowInterstitial &&
                manager.IsAdShowRewarded && manager.IsAdShowAppOpen);
    remote_->server = {{"AdTimer", ConfigValue("15")}};
    remote_->PushUpdate();
    Run(0.2);
    // The update makes 15 the active value, but the manager keeps its copy of 70 because it does
    // not read the key again.
    EXPECT_EQ(manager.AdTimer, 70);
}

TEST_F(RemoteConfigTest, AnalyticsOnlyOnceTheClientIsReadyAndTheNextSceneEitherWay) {
    // Static so that the builder, which captures nothing, can count. The builder is registered
    // once and outlives the restarts in the loop, so the count goes back to 0 for each case.
    static int built = 0;
    SceneManager::RegisterBuilder("RemoteSetupNext", [](Scene&) { ++built; });
    for (DependencyStatus status :
         {DependencyStatus::UnavailableOther, DependencyStatus::Available}) {
        built = 0;
        TearDown();
        SetUp();
        InstallServices();
        remote_->dependencies = status;
        RemoteServicesSetup& setup =
            engine_->activeScene().CreateNode("Setup").AddComponent<RemoteServicesSetup>();
        setup.nextSceneName = "RemoteSetupNext";
        // Sent before the dependency check has answered. It is dropped and not kept for later: the
        // list below has no trace of it even when the client becomes ready.
        setup.LogEvent("too_early");
        Run(0.1);
        setup.LogEvent("IA_not_Availble");
        const bool ready = status == DependencyStatus::Available;
        EXPECT_EQ(analytics_->events,
                  ready ? std::vector<std::string>{"IA_not_Availble"} : std::vector<std::string>{});
        // Collection is switched on in both cases, even when the dependencies are unavailable;
        // only the sending of events depends on them.
        EXPECT_TRUE(analytics_->enabled);
        // Makes 2.9 s in all, just short of the 3 s wait. The next 0.3 s reach 3.2 s, and the
        // scene is built exactly once, with or without usable dependencies.
        Run(2.8);
        EXPECT_EQ(built, 0);
        Run(0.3);
        EXPECT_EQ(built, 1);
    }
}

TEST_F(RemoteConfigTest, AFailingServicesCoreOnlyLogsAnError) {
    // Answers each initialization with an error text, through the queue like a real asynchronous
    // reply. The queue belongs to the engine, which also owns this object, so the reference holds
    // for as long as it is used.
    struct FailingCore final : ServicesCore {
        explicit FailingCore(MainThreadQueue& q) : queue(q) {}
        void InitializeAsync(std::function<void(std::optional<std::string>)> done) override {
            queue.Post([done] { done("no services here"); });
        }
        MainThreadQueue& queue;
    };
    // Only reachability and the core are supplied; the other parts stay unset, so the component
    // has to manage with the core alone.
    ServicesModule::Parts parts;
    parts.reachability = std::make_unique<FixedReachability>(NetworkReachability::NotReachable);
    parts.core = std::make_unique<FailingCore>(engine_->mainThread());
    engine_->AddModule(std::make_unique<ServicesModule>(std::move(parts)));
    ScopedLogCapture log;
    engine_->activeScene().CreateNode("Services").AddComponent<ServicesInitializer>();
    Run(0.1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "initialization failed: no services here"));
}

}  // namespace
}  // namespace dinosim::test_ads
