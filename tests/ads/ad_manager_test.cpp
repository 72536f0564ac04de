// The ad manager: the start-up sequence's order and timing (online, with an extra remote wait,
// offline), high-then-low fallback, the per-format switches, the rewarded callback, and the
// app-open ad on return to the foreground.
#include "ads/full_screen_ads.h"
#include "ads_fixture.h"
#include "platform/core/log.h"

namespace dinosim::test_ads {
namespace {

using Units = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Hi and Lo units carry different identifiers, so the identifier of the ad on screen tells which
// of the two was shown.
const Units kAllUnits = {
    {"AppOpenHiAd", {kFills}},       {"AppOpenLoAd", {kFills2}}, {"InterstitialHiAd", {kFills}},
    {"InterstitialLoAd", {kFills2}}, {"RewardedHiAd", {kFills}}, {"RewardedLoAd", {kFills2}},
};

// Game time of the latest initialized event, or -1 while none has come. Frames only add time, so a
// value of 0 or more means the event was raised.
double g_initializedAt = -1;
void RecordInitialized(const AdManagerInitializedEvent&) {
    g_initializedAt = Engine::Current().time().time;
}

class AdManagerTest : public AdsTest {
  protected:
    void SetUp() override {
        AdsTest::SetUp();
        // The variable is global and outlives a test, so an old time would pass for a new event if
        // it were not reset before the listener is added.
        g_initializedAt = -1;
        EventManager::AddListener<AdManagerInitializedEvent>(&RecordInitialized);
    }
    // Returns a manager 1.2 s into its life, which is still before the start-up app-open ad: that
    // one is due 3.5 s after start at the earliest.
    AdManager& Started(const Units& units = kAllUnits) {
        AdManager& m = BuildManager(units);
        Run(1.2);  // the network has started, every unit loaded, the switches are read
        return m;
    }
};

TEST_F(AdManagerTest, StartUpShowsAnAppOpenAdThenAnnouncesItselfWithTheRemoteExtraWait) {
    struct Case {
        const char* loadingTime;  // remote "Ad_Manager_Loading_Time"; null: absent
        double expectedEvent;     // seconds after start
    };
    // The sequence begins 0.5 s after start, waits 3 s and the extra time, shows the app-open
    // ad, and 0.1 s later raises the event; an extra wait beyond 32 bits keeps its low bits.
    const Case cases[] = {{nullptr, 3.6}, {"2", 5.6}, {"4294967297", 4.6}};
    // With the third value, 4294967297 is 2^32 + 1, so its low 32 bits are 1 and the event is due
    // at 0.5 + 3 + 1 + 0.1 = 4.6 s.
    for (const Case& c : cases) {
        // The framework has already run SetUp once, so each case first drops that engine and its
        // listeners. Services, manager and clock then start again from zero.
        TearDown();
        SetUp();
        InstallServices();
        if (c.loadingTime)
            remote_->server = {{"Ad_Manager_Loading_Time", ConfigValue(c.loadingTime)}};
        AdManager& manager = BuildManager(kAllUnits);
        // 0.45 s is just short of the 0.5 s at which the sequence begins; the next 0.3 s carry the
        // clock past it to 0.75 s.
        Run(0.45);
        EXPECT_FALSE(manager.IsInit());
        Run(0.3);
        EXPECT_TRUE(manager.IsInit()) << c.expectedEvent;
        EXPECT_EQ(Counts(AdFormat::Rewarded).requests, 2);  // every unit asked at once
        ASSERT_TRUE(RunUntil([&] { return network_->showing() != nullptr; }, 8));
        EXPECT_EQ(network_->showing()->format, AdFormat::AppOpen);
        EXPECT_EQ(network_->showing()->adUnitId, kFills);  // the Hi unit
        EXPECT_LT(g_initializedAt, 0);
        const double shownAt = Now();
        // The limit counts frames, not game time, so it still runs out if the ad stays on screen
        // and holds the clock.
        ASSERT_TRUE(RunUntil([] { return g_initializedAt >= 0; }, 10));
        // Game time stands still while the ad is on screen.
        EXPECT_NEAR(shownAt, c.expectedEvent - 0.1, 0.05);
        EXPECT_NEAR(g_initializedAt, c.expectedEvent, 0.05);
    }
}

TEST_F(AdManagerTest, OfflineTheSequenceEndsAQuarterSecondAfterTheCheckAndNothingLoads) {
    online = false;
    InstallServices();
    AdManager& manager = BuildManager(kAllUnits);
    ScopedLogCapture log;
    Run(1.0);
    // 0.5 s until the sequence begins plus the quarter second after the check gives 0.75 s. The
    // event is raised offline too, while IsInit stays false.
    EXPECT_NEAR(g_initializedAt, 0.75, 0.05);
    EXPECT_FALSE(manager.IsInit());
    manager.ShowInterstitial();
    manager.ShowRewarded(nullptr);
    manager.ShowSplash();
    Run(1.0);
    for (AdFormat f : kFullScreenAdFormats) EXPECT_EQ(Counts(f).requests, 0);
    // The key is absent from the service, so looking it up would log a warning that names it. No
    // such line means the offline path does not ask for the extra wait.
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "Ad_Manager_Loading_Time"));
}

TEST_F(AdManagerTest, AGatedHighPriorityUnitFallsBackToTheLowOne) {
    InstallServices();
    remote_->server = {{"Use_Interstital_MultiAdUnit", ConfigValue("false")},
                       {"IsAdShowAppOpen", ConfigValue("false")}};
    AdManager& manager = Started();
    ScopedLogCapture log;
    manager.ShowInterstitial();
    ASSERT_TRUE(network_->showing());
    // Among the interstitial units only the Lo one has this identifier. The Hi unit's remote gate
    // is off, so it had nothing loaded to show.
    EXPECT_EQ(network_->showing()->adUnitId, kFills2);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Interstitial Show Called."));
    EXPECT_TRUE(
        log.Contains(LogLevel::Info,
                     "Interstitial Hi Load Called from Show.LoadingCycleRunning Status : False"));
}

TEST_F(AdManagerTest, SwitchesOffMeanNothingAtAllAndNoReadyInterstitialIsReported) {
    InstallServices();
    remote_->server = {{"IsAdShowInterstitial", ConfigValue("false")},
                       {"IsAdShowAppOpen", ConfigValue("false")}};
    AdManager& off = Started({{"InterstitialLoAd", {kFills}}});
    {
        ScopedLogCapture log;
        off.ShowInterstitial();
        // The capture covers just the show call, so the switch must be tested before the first log
        // line is written.
        EXPECT_TRUE(log.Lines().empty());
    }
    EXPECT_FALSE(network_->showing());
    EXPECT_TRUE(analytics_->events.empty());

    // Destroys the engine that owns `off` and the services, so `off` must not be used from here
    // on. SetUp leaves network_ null, which makes Started install new services with an empty
    // remote configuration, and the interstitial switch is back at its default.
    TearDown();
    SetUp();
    AdManager& none = Started({{"InterstitialLoAd", {kNever}}});
    ScopedLogCapture log;
    none.ShowInterstitial();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No Interstitial Hi Found In Dictionary "));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No Interstitial Found and Called."));
    // Compares the whole list, so a second event would fail as well. The name has to match letter
    // for letter, spelling included.
    EXPECT_EQ(analytics_->events, std::vector<std::string>{"IA_not_Availble"});
}

TEST_F(AdManagerTest, TheRewardedCallbackRunsOncePerAdWatchedToTheEnd) {
    // Has to be set before InstallServices, which passes it to the network. The ads then stay up
    // until the test closes them, and the test decides how long each is watched.
    autoCloseAds = false;
    network.formats[AdFormat::Rewarded] = {2, 0, "coins", 1};
    InstallServices();
    remote_->server = {{"IsAdShowAppOpen", ConfigValue("false")}};
    AdManager& manager = Started();
    int early = 0, watched = 0, showing = 0;
    // The listener lambda captures nothing and so cannot reach a local variable; a static pointer
    // gives it a way to the counter.
    static int* showingCounter = nullptr;
    showingCounter = &showing;
    EventManager::AddListener<RewardedVideoShowing>(
        [](const RewardedVideoShowing&) { ++*showingCounter; });

    manager.ShowRewarded([&] { ++early; });
    ASSERT_TRUE(network_->showing());
    EXPECT_EQ(showing, 1);  // the game's grant comes with the start of the ad
    Run(0.5);
    network_->CloseShowingAd();
    // The second show needs a loaded ad. Closing the first one starts the reload, and the wait
    // lasts until that has filled.
    ASSERT_TRUE(RunUntil([&] { return manager.IsRewardedReady(); }, 2));
    EXPECT_EQ(early, 0);

    manager.ShowRewarded([&] { ++watched; });
    Run(2.2);
    network_->CloseShowingAd();
    Run(0.5);
    // The ad closed after 0.5 s earned nothing and the one closed after 2.2 s did: two shows, one
    // grant, and the first callback is not run late by the second ad.
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(network_->stats().rewardsGranted, 1);
    EXPECT_FALSE(manager._rewardedAdCompletedCallBackDelegate);

    // With the switch off the stored callback stays as it was.
    manager.IsAdShowRewarded = false;
    manager._rewardedAdCompletedCallBackDelegate = [] {};
    manager.ShowRewarded(nullptr);
    // The call above passed null, so the delegate would be empty now if the argument had been
    // stored before the switch was tested.
    EXPECT_TRUE(manager._rewardedAdCompletedCallBackDelegate);
}

TEST_F(AdManagerTest, ReturningToTheForegroundShowsAnAppOpenAdUnlessSuppressedOnce) {
    InstallServices();
    AdManager& manager = Started();
    ASSERT_TRUE(RunUntil([] { return g_initializedAt >= 0; }, 10));
    ASSERT_TRUE(RunUntil([&] { return !network_->showing(); }, 10));  // the start-up ad
    // Showing the start-up ad used up the Hi unit's loaded ad. Without this wait a return to the
    // foreground could find nothing ready and the counts below would prove nothing.
    ASSERT_TRUE(RunUntil([&] { return manager.SplashDictionary[AdPriority::Hi]->AdReady(); }, 2));
    const int shows = Counts(AdFormat::AppOpen).shows;

    // Works for one return only: the first Foreground clears the flag and shows nothing, the
    // second one shows an ad.
    manager.IsAppInBackgroundForShowingAds = true;
    network_->NotifyAppState(AppState::Background);
    network_->NotifyAppState(AppState::Foreground);
    Run(0.3);
    EXPECT_EQ(Counts(AdFormat::AppOpen).shows, shows);
    EXPECT_FALSE(manager.IsAppInBackgroundForShowingAds);

    network_->NotifyAppState(AppState::Background);
    Run(0.3);
    EXPECT_EQ(Counts(AdFormat::AppOpen).shows, shows);
    network_->NotifyAppState(AppState::Foreground);
    Run(0.3);
    EXPECT_EQ(Counts(AdFormat::AppOpen).shows, shows + 1);
}

TEST_F(AdManagerTest, OnlyTheFirstUnitOfAFormatAndPriorityIsUsed) {
    AdManager& manager = Started({{"RewardedHiAd", {kFills}}, {"RewardedHiAd", {kFills2}}});
    ASSERT_EQ(manager.RewardedDictionary.size(), 1u);
    // Compares with allAds[0], so the earlier unit must be the one kept; if a later unit replaced
    // it, the size would still be 1 but the pointer would differ.
    EXPECT_EQ(manager.RewardedDictionary[AdPriority::Hi].Get(), manager.allAds[0].Get());
}

}  // namespace
}  // namespace dinosim::test_ads
