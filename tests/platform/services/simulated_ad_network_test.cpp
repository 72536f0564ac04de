// The simulated ad network: fill, latency and failure codes by identifier, seeded; no route
// means network errors; a rewarded ad grants only when watched to its end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/main_thread.h"
#include "platform/services/reachability.h"
#include "platform/services/simulated_ad_network.h"

namespace dinosim {
namespace {

// Runs the simulated ad network on a clock the test moves by hand, so latencies and ad lengths
// cost no real waiting. Load gives each request an Outcome that its callback fills in; Advance
// moves the clock, ticks the network and drains the queue, which delivers the answers. Network()
// has to come first, since both use the network it creates. The last test is separate and checks
// how configuration files are loaded and refused.
struct Outcome {
    std::shared_ptr<NetworkAd> ad;
    std::optional<AdError> error;
    bool done = false;
};

class SimulatedAdNetworkTest : public ::testing::Test {
  protected:
    // Equal bounds make the default latency exactly 0.5 s, so a request is open at 0.4 and
    // answered at 0.6. The unit "never" has a fill rate of 0 and a single failure code, which
    // leaves its result no room for chance.
    SimulatedAdNetworkTest() {
        config_.defaultUnit.minLatencySeconds = 0.5f;
        config_.defaultUnit.maxLatencySeconds = 0.5f;
        AdUnitBehaviour never;
        never.fillRate = 0;
        never.failureCodes = {kAdNoFill};
        config_.units["never"] = never;
    }
    // Replaces any earlier network, while the clock, the queue and config_ carry on. The tests
    // change config_ before they call this.
    SimulatedAdNetwork& Network(bool autoClose = true, std::uint64_t seed = 1) {
        network_ =
            std::make_unique<SimulatedAdNetwork>(queue_, config_, &reachability_, autoClose, seed);
        return *network_;
    }
    // Advances real time in steps of 1/60 s and delivers what was posted.
    void Advance(double seconds) {
        // Whole steps only, so the clock can overshoot the requested time by up to about one step;
        // the checks keep clear of exact limits.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            now_ += 1.0 / 60;
            network_->Tick(now_);
            queue_.Drain();
        }
    }
    Outcome& Load(AdFormat format, const std::string& id) {
        // Each Outcome is allocated by itself, so the returned reference and the pointer in the
        // callback stay valid when the vector grows.
        outcomes_.push_back(std::make_unique<Outcome>());
        Outcome* o = outcomes_.back().get();
        network_->Load(format, id, {},
                       [o](std::shared_ptr<NetworkAd> ad, std::optional<AdError> e) {
                           o->ad = std::move(ad);
                           o->error = e;
                           o->done = true;
                       });
        return *o;
    }

    MainThreadQueue queue_;
    AdNetworkConfig config_;
    FixedReachability reachability_{NetworkReachability::ReachableViaLocalAreaNetwork};
    // Declared after the queue and the reachability it is given, so it is destroyed before them.
    std::unique_ptr<SimulatedAdNetwork> network_;
    std::vector<std::unique_ptr<Outcome>> outcomes_;
    double now_ = 0;
};

TEST_F(SimulatedAdNetworkTest, AnswersAfterTheLatencyByFillRateAndReachability) {
    Network();
    Outcome& filled = Load(AdFormat::Interstitial, "any");
    Outcome& empty = Load(AdFormat::Interstitial, "never");
    Advance(0.4);
    EXPECT_FALSE(filled.done);
    Advance(0.2);
    ASSERT_TRUE(filled.done && empty.done);
    ASSERT_TRUE(filled.ad);
    EXPECT_TRUE(filled.ad->CanShowAd());
    ASSERT_TRUE(empty.error);
    EXPECT_EQ(empty.error->code, kAdNoFill);

    reachability_.Set(NetworkReachability::NotReachable);
    // The identifier "any" was filled above, so only the lost route can explain this failure.
    Outcome& offline = Load(AdFormat::Rewarded, "any");
    Advance(0.6);
    ASSERT_TRUE(offline.error);
    EXPECT_EQ(offline.error->code, kAdNetworkError);

    const AdNetworkStats& stats = network_->stats();
    EXPECT_EQ(stats.formats.at(AdFormat::Interstitial).requests, 2);
    EXPECT_EQ(stats.formats.at(AdFormat::Interstitial).loads, 1);
    EXPECT_EQ(stats.formats.at(AdFormat::Interstitial).failures, 1);
    EXPECT_EQ(stats.formats.at(AdFormat::Rewarded).failures, 1);
}

TEST_F(SimulatedAdNetworkTest, TheSameSeedFillsTheSameRequestsAndTheFillOverrideWins) {
    config_.defaultUnit.fillRate = 0.5f;
    // Each call builds a new network from the seed and writes 24 results as a string, '1' for
    // filled and '0' for not, so two runs compare at a glance.
    auto pattern = [&](std::uint64_t seed) {
        Network(true, seed);
        std::vector<Outcome*> loads;
        for (int i = 0; i < 24; ++i) loads.push_back(&Load(AdFormat::AppOpen, "any"));
        Advance(0.6);
        std::string filled;
        for (Outcome* o : loads) filled += o->ad ? '1' : '0';
        return filled;
    };
    const std::string first = pattern(7);
    EXPECT_EQ(pattern(7), first);
    // Both digits must occur, or equal patterns would prove nothing about the seed.
    EXPECT_NE(first.find('0'), std::string::npos);
    EXPECT_NE(first.find('1'), std::string::npos);
    config_.fillOverride = 1.0f;
    EXPECT_EQ(pattern(7), std::string(24, '1'));
}

TEST_F(SimulatedAdNetworkTest, RewardComesOnlyWhenTheAdRanToItsEnd) {
    // Three seconds long, closable from the start, and worth 2 coins.
    config_.formats[AdFormat::Rewarded] = {3, 0, "coins", 2};
    Network(false);
    Outcome& a = Load(AdFormat::Rewarded, "any");
    Outcome& b = Load(AdFormat::Rewarded, "any");
    Advance(0.6);
    ASSERT_TRUE(a.ad && b.ad);
    int rewards = 0, closes = 0;
    a.ad->OnAdFullScreenContentClosed.Subscribe([&] { ++closes; });

    // Closed early: no reward.
    a.ad->Show([&](const AdReward&) { ++rewards; });
    EXPECT_FALSE(b.ad->CanShowAd());  // one full-screen ad at a time
    // One second of three, so closing now ends the ad before the reward is due.
    Advance(1);
    network_->CloseShowingAd();
    Advance(0.1);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closes, 1);
    // An ad can be shown once; closing it does not make it available again.
    EXPECT_FALSE(a.ad->CanShowAd());

    // Watched to the end: one reward, of the configured type and amount.
    AdReward got;
    b.ad->Show([&](const AdReward& r) {
        ++rewards;
        got = r;
    });
    Advance(3.2);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(got.type, "coins");
    EXPECT_EQ(got.amount, 2);
    ASSERT_TRUE(network_->showing());  // windowed: it waits for the close button
    network_->CloseShowingAd();
    EXPECT_EQ(network_->stats().rewardsGranted, 1);
    EXPECT_EQ(network_->stats().formats.at(AdFormat::Rewarded).shows, 2);
}

TEST_F(SimulatedAdNetworkTest, AnInterstitialClosesOnlyAfterItsWaitAndHeadlessByItself) {
    // Four seconds long, with closing allowed after two.
    config_.formats[AdFormat::Interstitial] = {4, 2, "", 0};
    Network(false);
    Outcome& o = Load(AdFormat::Interstitial, "any");
    Advance(0.6);
    o.ad->Show();
    Advance(1);
    // Only one of the two waiting seconds has passed, so this request is ignored and the ad stays
    // up.
    network_->CloseShowingAd();
    EXPECT_TRUE(network_->showing());
    Advance(1.1);
    EXPECT_TRUE(network_->CanCloseShowingAd());
    network_->CloseShowingAd();
    EXPECT_FALSE(network_->showing());

    Network(true);
    Outcome& h = Load(AdFormat::Interstitial, "any");
    Advance(0.6);
    h.ad->Show();
    // With automatic closing the ad runs its full four seconds: still up at 3.9, gone at 4.1
    // without a close call.
    Advance(3.9);
    EXPECT_TRUE(network_->showing());
    Advance(0.2);
    EXPECT_FALSE(network_->showing());
}

TEST(AdNetworkConfig, LoadsTheGameFileAndNamesTheProblemInBadOnes) {
    AdNetworkConfig config;
    std::string error;
    ASSERT_TRUE(
        LoadAdNetworkConfig(DINOSIM_SOURCE_DIR "/assets/ads/ad_network.json", config, error))
        << error;
    EXPECT_GT(config.units.size(), 0u);

    const auto file = std::filesystem::temp_directory_path() /
                      ("dinosim-adnet-" + std::to_string(::getpid()) + ".json");
    // Each bad text is paired with a fragment the message must contain, so the error points to the
    // faulty entry; [2, 1], for example, is a latency whose maximum lies below its minimum.
    const std::pair<const char*, const char*> bad[] = {
        {"[]", "not a JSON object"},
        {R"({"defaultUnit": {"fillRate": 2}})", "fillRate"},
        {R"({"units": {"x": {"latency": [2, 1]}}})", "units.x"},
        {R"({"units": {"x": {"failureCodes": []}}})", "failureCodes"},
        {R"({"formats": {"rewarded": {"lengthSeconds": 0}}})", "formats.rewarded"},
    };
    for (const auto& [text, fragment] : bad) {
        std::ofstream(file) << text;
        // Cleared so that a message from the previous case cannot satisfy the checks below.
        error.clear();
        EXPECT_FALSE(LoadAdNetworkConfig(file, config, error)) << text;
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace dinosim
