#pragma once
// The desktop's advertising network. Requests fill or fail as the data file says (seeded, so a
// run with the same seed fills the same requests), after a latency in real time; with no
// network route every request fails with a network error. A shown ad is on screen until it is
// closed: the close button (AdOverlay) becomes usable after the format's wait, a rewarded ad
// grants its reward only once it has run its full length, and a headless network closes each
// ad itself when its length has passed. Counts per format feed the run report.
//
// Main thread only. `Tick` (once per frame, with the real time) delivers what is due by posting
// it to the main-thread queue, so callbacks arrive at the start of the next frame.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/services/ad_network.h"
#include "platform/services/ad_network_config.h"

namespace dinosim {

class MainThreadQueue;
class Reachability;
class SimulatedAd;

struct AdFormatCounts {
    int requests = 0;
    int loads = 0;
    int failures = 0;
    int shows = 0;
};

struct AdNetworkStats {
    std::map<AdFormat, AdFormatCounts> formats;
    int rewardsGranted = 0;
};

// The ad on screen.
struct ShowingAd {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    double elapsedSeconds = 0;
    double lengthSeconds = 0;
    double closableAfterSeconds = 0;
    bool rewardEarned = false;
};

class SimulatedAdNetwork final : public AdNetwork {
  public:
    // `reachability` may be null (always online); `autoClose`: headless behaviour.
    SimulatedAdNetwork(MainThreadQueue& mainThread, AdNetworkConfig config,
                       const Reachability* reachability, bool autoClose, std::uint64_t runSeed);
    ~SimulatedAdNetwork() override;

    void Initialize(std::function<void(std::optional<AdapterStatusMap>)> done) override;
    void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
              AdLoadCallback done) override;

    // Advances loads and the ad on screen to real time `now`.
    void Tick(double now);

    const ShowingAd* showing() const { return showing_ ? &showing_->info : nullptr; }
    bool CanCloseShowingAd() const;
    // The close button: ends the ad on screen (a rewarded ad closed early grants nothing).
    void CloseShowingAd();

    const AdNetworkStats& stats() const { return stats_; }
    const AdNetworkConfig& config() const { return config_; }

  private:
    friend class SimulatedAd;

    struct PendingLoad {
        double due = 0;
        AdFormat format = AdFormat::Interstitial;
        std::shared_ptr<SimulatedAd> ad;  // null: the request fails
        AdError error;
        AdLoadCallback done;
    };
    struct Showing {
        ShowingAd info;
        double startedAt = 0;
        std::shared_ptr<SimulatedAd> ad;
        std::function<void(const AdReward&)> onReward;
    };

    // Called by SimulatedAd.
    bool AnyAdShowing() const { return showing_.has_value(); }
    void Show(const std::shared_ptr<SimulatedAd>& ad,
              std::function<void(const AdReward&)> onReward);
    double now() const { return now_; }

    void Post(std::function<void()> fn);

    MainThreadQueue& mainThread_;
    AdNetworkConfig config_;
    const Reachability* reachability_;
    bool autoClose_;
    RandomSource random_;
    double now_ = 0;
    std::optional<std::pair<double, std::function<void(std::optional<AdapterStatusMap>)>>> init_;
    std::vector<PendingLoad> pending_;
    std::optional<Showing> showing_;
    std::vector<std::weak_ptr<SimulatedAd>> ads_;
    AdNetworkStats stats_;
    std::uint64_t served_ = 0;
};

}  // namespace dinosim
