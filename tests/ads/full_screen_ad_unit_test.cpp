// The full-screen units: the waterfall across identifiers, the remote gate of Hi units, no
// request offline, reload after close, and a rewarded unit that cannot show staying silent.
#include "ads/full_screen_ads.h"
#include "ads/remote_config.h"
#include "ads_fixture.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace dinosim::test_ads {
namespace {

class FullScreenAdUnitTest : public AdsTest {
  protected:
    // Sets up one unit on a bare node, without a manager, so a test decides itself when to load
    // and show. The fields are filled before InitializeAd because it already checks them: a
    // disabled unit logs its error there. A change to `online` or `network` must come before the
    // first call, which installs the services.
    template <class Unit>
    Unit& PlaceUnit(std::vector<std::string> ids, bool enabled = true) {
        if (!network_) InstallServices();
        Unit& unit = engine_->activeScene().CreateNode("Unit").AddComponent<Unit>();
        unit.adIds = std::move(ids);
        unit.enableThisAd = enabled;
        unit.debugAd = true;
        unit.InitializeAd();
        return unit;
    }
};

TEST_F(FullScreenAdUnitTest, AllIdentifiersFailingEndTheCycleAfterTheLast) {
    auto& unit = PlaceUnit<InterstitialLoAd>({kNever, kNever, kNever});
    ScopedLogCapture log;
    unit.LoadAd();
    // LoadAd sends the first request at once, so its time is taken here and counting starts from
    // 1.
    std::vector<double> requestTimes{Now()};
    int seen = 1;
    RunUntil(
        [&] {
            if (Counts(AdFormat::Interstitial).requests > seen) {
                seen = Counts(AdFormat::Interstitial).requests;
                requestTimes.push_back(Now());
            }
            // Returning false throughout makes RunUntil use up the full 2 s, with the counter
            // sampled every frame. A fourth request would therefore show up in the size check
            // below.
            return false;
        },
        2);
    ASSERT_EQ(requestTimes.size(), 3u);
    // Each retry waits the unit's delay (0.1 s) after the failure arrived (0.1 s latency).
    EXPECT_NEAR(requestTimes[1] - requestTimes[0], 0.23, 0.06);
    // 0.1 s latency and 0.1 s delay make 0.2 s; the other 0.03 s is about two frames of 1/60 s.
    EXPECT_NEAR(requestTimes[2] - requestTimes[1], 0.23, 0.06);
    // Priority is the index of the identifier in use. It went through 0, 1 and 2, and is back at 0
    // with no cycle running, so another LoadAd would begin at the first identifier.
    EXPECT_EQ(unit.Priority, 0);
    EXPECT_FALSE(unit.LoadingCycleRunning());
    EXPECT_FALSE(unit.AdReady());
    for (const char* line : {"Priority 0 : MainNetwork Interstitial Lo ad failed to load an ad ",
                             "Priority 1 : MainNetwork Interstitial Lo ad failed",
                             "Priority 2 : MainNetwork Interstitial Lo ad failed"}) {
        EXPECT_TRUE(log.Contains(LogLevel::Info, line)) << line;
    }
}

TEST_F(FullScreenAdUnitTest, ASuccessAfterAFailureStartsTheNextCycleFromTheFirst) {
    auto& unit = PlaceUnit<RewardedLoAd>({kNever, kFills});
    unit.LoadAd();
    ASSERT_TRUE(RunUntil([&] { return unit.AdReady(); }, 2));
    // The ad came from index 1, yet the index is already back at 0 while that ad waits to be
    // shown. The two requests are the failed one and the filled one.
    EXPECT_EQ(unit.Priority, 0);
    EXPECT_FALSE(unit.LoadingCycleRunning());
    EXPECT_EQ(Counts(AdFormat::Rewarded).requests, 2);
}

TEST_F(FullScreenAdUnitTest, GatesAndSetUpErrorsStopALoadBeforeAnyRequest) {
    InstallServices();
    remote_->server = {{"Use_Interstital_MultiAdUnit", ConfigValue("false")}};
    // Creates the configuration object and gives it frames to fetch and activate. Before
    // activation the gate's lookup would return its default instead of the value set above.
    RemoteConfig::Instance();
    Run(0.1);
    ScopedLogCapture log;
    auto& gated = PlaceUnit<InterstitialHiAd>({kFills});
    gated.LoadAd();
    EXPECT_TRUE(log.Contains(LogLevel::Info,
                             "Interstitial MainNetwork Hi Can Not Load Due to Remote Config."));
    // Shares the interstitial format with the gated unit, so the single request counted below has
    // to be this one's.
    auto& lo = PlaceUnit<InterstitialLoAd>({kFills});  // no gate of its own
    lo.LoadAd();
    auto& disabled = PlaceUnit<AppOpenHiAd>({kFills}, false);
    // Logged by InitializeAd, before any LoadAd. The message speaks of an empty list although an
    // identifier was given: being disabled ends in the same error.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MainNetwork Splash Hi ID's List Is Empty"));
    disabled.LoadAd();
    Run(0.3);
    EXPECT_EQ(Counts(AdFormat::Interstitial).requests, 1);
    EXPECT_EQ(Counts(AdFormat::AppOpen).requests, 0);
    EXPECT_TRUE(lo.AdReady());
}

TEST_F(FullScreenAdUnitTest, OfflineNothingIsRequested) {
    // Must come before PlaceUnit, because reachability is fixed once the services are installed.
    online = false;
    auto& unit = PlaceUnit<AppOpenLoAd>({kFills});
    ScopedLogCapture log;
    unit.LoadAd();
    Run(0.5);
    EXPECT_TRUE(log.Contains(LogLevel::Info,
                             "MainNetwork Splash Lo Load Called But Internet Not Available"));
    EXPECT_EQ(Counts(AdFormat::AppOpen).requests, 0);
}

TEST_F(FullScreenAdUnitTest, AClosedAdIsFollowedByTheNextRequestAtOnce) {
    network.formats[AdFormat::Interstitial] = {1, 0, "", 0};
    auto& unit = PlaceUnit<InterstitialHiAd>({kFills});
    unit.LoadAd();
    ASSERT_TRUE(RunUntil([&] { return unit.AdReady(); }, 1));
    unit.ShowAd();
    // Showing uses up the loaded ad at once, even while it is still on screen.
    EXPECT_FALSE(unit.AdReady());
    // The network closes the ad by itself here, and nothing calls LoadAd again: the second request
    // comes from the unit's own handling of the close.
    ASSERT_TRUE(RunUntil([&] { return Counts(AdFormat::Interstitial).requests == 2; }, 3));
    ASSERT_TRUE(RunUntil([&] { return unit.AdReady(); }, 1));
    EXPECT_EQ(Counts(AdFormat::Interstitial).shows, 1);
}

TEST_F(FullScreenAdUnitTest, ARewardedAdThatCannotShowRaisesNothingAndSaysNothing) {
    auto& interstitial = PlaceUnit<InterstitialLoAd>({kFills});
    auto& rewarded = PlaceUnit<RewardedHiAd>({kFills});
    interstitial.LoadAd();
    rewarded.LoadAd();
    // Both ads must be loaded before either is shown, so that the rewarded one fails only because
    // the screen is taken.
    ASSERT_TRUE(RunUntil([&] { return interstitial.AdReady() && rewarded.AdReady(); }, 1));
    interstitial.ShowAd();  // on screen: nothing else can show
    static int showing = 0;
    // A static keeps its value when the test is repeated in the same process, so it is set back by
    // hand. It is static because the listener captures nothing.
    showing = 0;
    EventManager::AddListener<RewardedVideoShowing>([](const RewardedVideoShowing&) { ++showing; });
    ScopedLogCapture log;
    rewarded.ShowAd();
    EXPECT_EQ(showing, 0);
    EXPECT_TRUE(log.Lines().empty());
    // The refused show did not use up the loaded ad, which can still be shown later.
    EXPECT_TRUE(rewarded.AdReady());
}

}  // namespace
}  // namespace dinosim::test_ads
