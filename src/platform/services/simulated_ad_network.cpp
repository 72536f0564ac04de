/*
 * Simulates ad requests and one full-screen ad at a time. Load settles a request's outcome at
 * once, from the seeded random source and the current reachability, and parks it with a due time;
 * Tick later counts it and posts its callback. Showing a delivered ad calls back into the network,
 * which fills showing_, and Tick then advances that ad's elapsed time, reward and automatic close.
 * Time is now_, which only Tick moves, so whatever happens between two ticks is timed from the
 * earlier one.
 */
#include "platform/services/simulated_ad_network.h"

#include <algorithm>

#include "platform/core/main_thread.h"
#include "platform/services/reachability.h"

namespace dinosim {

const char* AdFormatKey(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen:
            return "appOpen";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    return "unknown";
}

const char* AppStateName(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

std::string AdError::ToString() const {
    return "Code: " + std::to_string(code) + ", Message: " + message;
}

namespace {

std::string ErrorMessage(int code) {
    switch (code) {
        case kAdInternalError:
            return "Internal error.";
        case kAdInvalidRequest:
            return "Invalid request.";
        case kAdNetworkError:
            return "Network error.";
        case kAdNoFill:
            return "No fill.";
    }
    // Failure codes come from the unit's configuration, so others can arrive here: 42 gives "Error
    // 42."
    return "Error " + std::to_string(code) + ".";
}

}  // namespace

// One ad the network filled.
class SimulatedAd final : public NetworkAd, public std::enable_shared_from_this<SimulatedAd> {
  public:
    SimulatedAd(SimulatedAdNetwork* network, AdFormat format, std::string adUnitId, double loadedAt,
                double expirySeconds, std::uint64_t serial)
        : network_(network),
          format_(format),
          adUnitId_(std::move(adUnitId)),
          expiresAt_(loadedAt + expirySeconds),
          serial_(serial) {}

    AdFormat format() const override { return format_; }
    // The null check comes first because the later tests use network_. Expiry counts from the
    // load's due time, not from its delivery: due at 10 with 60 seconds of life, the ad can be
    // shown while now() is below 70.
    bool CanShowAd() const override {
        return network_ && !shown_ && !destroyed_ && !network_->AnyAdShowing() &&
               network_->now() < expiresAt_;
    }
    // A refusal is posted, not raised inside the call, and the captured `self` keeps the ad alive
    // until the event has run. An orphaned ad has no queue to post to, so it returns without an
    // event.
    void Show(std::function<void(const AdReward&)> onReward) override {
        if (!network_) return;
        if (!CanShowAd()) {
            const AdError error{kAdInternalError, shown_ ? "The ad has already been shown."
                                                         : "The ad cannot be shown now."};
            network_->Post([self = shared_from_this(), error] {
                self->OnAdFullScreenContentFailed.Invoke(error);
            });
            return;
        }
        // Set before the network decides, so an ad whose show then fails by the unit's failure
        // rate is used up as well.
        shown_ = true;
        network_->Show(shared_from_this(), std::move(onReward));
    }
    void Destroy() override { destroyed_ = true; }
    std::string GetResponseInfo() const override {
        return "{ \"network\": \"SimulatedNetwork\", \"adUnitId\": \"" + adUnitId_ +
               "\", \"responseId\": \"sim-" + std::to_string(serial_) + "\" }";
    }

    const std::string& adUnitId() const { return adUnitId_; }
    void Orphan() { network_ = nullptr; }

  private:
    SimulatedAdNetwork* network_;
    AdFormat format_;
    std::string adUnitId_;
    double expiresAt_;
    std::uint64_t serial_;
    bool shown_ = false;
    bool destroyed_ = false;
};

// The seed is read from config_ because the `config` parameter has already been moved from; this
// needs config_ to stay declared before random_.
SimulatedAdNetwork::SimulatedAdNetwork(MainThreadQueue& mainThread, AdNetworkConfig config,
                                       const Reachability* reachability, bool autoClose,
                                       std::uint64_t runSeed)
    : mainThread_(mainThread),
      config_(std::move(config)),
      reachability_(reachability),
      autoClose_(autoClose),
      random_(config_.seed * 0x9E3779B97F4A7C15ull ^ runSeed) {
    // Gives each full-screen format an entry, so formats that are never requested still appear in
    // the counts, as zeros.
    for (AdFormat f : kFullScreenAdFormats) stats_.formats[f];
}

// Callers may hold ads longer than the network lives. Clearing their raw pointer makes CanShowAd
// false and Show a no-op instead of a use of a destroyed network.
SimulatedAdNetwork::~SimulatedAdNetwork() {
    for (auto& weak : ads_) {
        if (auto ad = weak.lock()) ad->Orphan();
    }
}

void SimulatedAdNetwork::Post(std::function<void()> fn) {
    mainThread_.Post(std::move(fn));
}

void SimulatedAdNetwork::Initialize(std::function<void(std::optional<AdapterStatusMap>)> done) {
    init_.emplace(now_ + config_.initSeconds, std::move(done));
}

void SimulatedAdNetwork::Load(AdFormat format, const std::string& adUnitId, const AdRequest&,
                              AdLoadCallback done) {
    ++stats_.formats[format].requests;
    const AdUnitBehaviour& unit = config_.UnitBehaviour(adUnitId);
    PendingLoad load;
    load.done = std::move(done);
    load.format = format;
    // The latency is drawn before the outcome is known, so failures take as long to arrive as
    // fills do.
    load.due = now_ + random_.Range(unit.minLatencySeconds, unit.maxLatencySeconds);
    const bool online =
        !reachability_ || reachability_->Current() != NetworkReachability::NotReachable;
    const float fill = config_.fillOverride.value_or(unit.fillRate);
    // A random value is drawn only for rates strictly between 0 and 1, so changing a rate to 0 or
    // 1 also shifts the draws that follow. At 0.25, a draw of 0.1 fills and 0.6 does not. Being
    // offline does not skip this draw.
    const bool filled = fill >= 1 || (fill > 0 && random_.Value() < fill);
    if (!online) {
        load.error = {kAdNetworkError, ErrorMessage(kAdNetworkError)};
    } else if (!filled) {
        const int code = unit.failureCodes[static_cast<std::size_t>(
            random_.Range(0, static_cast<int>(unit.failureCodes.size())))];
        load.error = {code, ErrorMessage(code)};
    } else {
        // The pending load owns the ad until delivery; ads_ holds only a weak reference, for the
        // destructor.
        load.ad = std::make_shared<SimulatedAd>(this, format, adUnitId, load.due,
                                                unit.expirySeconds, ++served_);
        ads_.push_back(load.ad);
    }
    pending_.push_back(std::move(load));
}

void SimulatedAdNetwork::Tick(double now) {
    now_ = now;
    if (init_ && init_->first <= now_) {
        // Moved out and cleared before posting, so the answer is given once.
        auto done = std::move(init_->second);
        init_.reset();
        std::optional<AdapterStatusMap> status;
        if (!config_.initFails) status = config_.adapters;
        Post([done = std::move(done), status] {
            if (done) done(status);
        });
    }
    // Deliver due loads in the order they were asked for.
    for (auto it = pending_.begin(); it != pending_.end();) {
        // Request order wins over due order within one tick: with A due at 1.0 and B, asked for
        // later, due at 0.4, a tick at 1.2 posts A first, while a tick at 0.5 would already have
        // posted B.
        if (it->due > now_) {
            ++it;
            continue;
        }
        PendingLoad load = std::move(*it);
        it = pending_.erase(it);
        AdFormatCounts& counts = stats_.formats[load.format];
        if (load.ad) {
            // Counted on delivery, so `requests` exceeds loads plus failures while loads are
            // pending.
            ++counts.loads;
            Post([load] { load.done(load.ad, std::nullopt); });
        } else {
            ++counts.failures;
            Post([load] { load.done(nullptr, load.error); });
        }
    }
    std::erase_if(ads_, [](const std::weak_ptr<SimulatedAd>& w) { return w.expired(); });

    if (!showing_) return;
    Showing& s = *showing_;
    s.info.elapsedSeconds = now_ - s.startedAt;
    // rewardEarned stays set while the ad remains on screen, so later ticks do not grant again.
    if (s.info.format == AdFormat::Rewarded && !s.info.rewardEarned &&
        s.info.elapsedSeconds >= s.info.lengthSeconds) {
        s.info.rewardEarned = true;
        ++stats_.rewardsGranted;
        const AdFormatBehaviour& b = config_.formats[AdFormat::Rewarded];
        const AdReward reward{b.rewardType, b.rewardAmount};
        Post([onReward = s.onReward, reward] {
            if (onReward) onReward(reward);
        });
    }
    // Must stay last: closing resets showing_, which `s` refers to. The close wait still applies,
    // so a length of 5 with a wait of 8 closes at the first tick at 8 seconds or later.
    if (autoClose_ && s.info.elapsedSeconds >= s.info.lengthSeconds) CloseShowingAd();
}

bool SimulatedAdNetwork::CanCloseShowingAd() const {
    return showing_ && showing_->info.elapsedSeconds >= showing_->info.closableAfterSeconds;
}

void SimulatedAdNetwork::CloseShowingAd() {
    if (!CanCloseShowingAd()) return;
    // The ad is taken out before the reset so the posted event can still reach it. With showing_
    // already empty, a handler for that event can show another ad.
    std::shared_ptr<SimulatedAd> ad = std::move(showing_->ad);
    showing_.reset();
    Post([ad] { ad->OnAdFullScreenContentClosed.Invoke(); });
}

// Relies on SimulatedAd::Show having checked CanShowAd just before, so showing_ is empty here and
// no running ad is overwritten.
void SimulatedAdNetwork::Show(const std::shared_ptr<SimulatedAd>& ad,
                              std::function<void(const AdReward&)> onReward) {
    const AdUnitBehaviour& unit = config_.UnitBehaviour(ad->adUnitId());
    if (unit.showFailureRate > 0 && random_.Value() < unit.showFailureRate) {
        Post([ad] {
            ad->OnAdFullScreenContentFailed.Invoke({kAdInternalError, "The ad failed to show."});
        });
        return;
    }
    const AdFormatBehaviour& b = config_.formats[ad->format()];
    Showing s;
    s.info = {ad->format(), ad->adUnitId(), 0, b.lengthSeconds, b.closableAfterSeconds, false};
    s.startedAt = now_;
    s.ad = ad;
    s.onReward = std::move(onReward);
    showing_ = std::move(s);
    ++stats_.formats[ad->format()].shows;
    Post([ad] {
        ad->OnAdImpressionRecorded.Invoke();
        ad->OnAdPaid.Invoke({1000, "USD"});
    });
}

}  // namespace dinosim
