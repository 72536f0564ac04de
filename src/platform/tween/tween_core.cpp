/*
 * Moves a core along its timeline and ends it. A move runs from AdvanceBy or a direct GotoTime
 * through Move, which turns the time into a loop and a progress, to Render and the subclass's
 * RenderLoop, with the callbacks fired around it. The moving_ flag keeps moves from nesting, so a
 * completion asked for during one waits until it is over. Kill and CheckLink both set killed_ for
 * good, and the steps here test it after calling out.
 */
#include "platform/tween/tween_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/log.h"

namespace dinosim::detail {

namespace {
// Frame deltas that add up to the full duration reach it within rounding; anything closer to
// the end than this counts as the end, so such a tween completes on that frame.
constexpr double kEndSnap = 1e-6;
}  // namespace

double SanitizeSeconds(double seconds) {
    return seconds > 0 ? seconds : 0;
}

int TweenCore::EffectiveLoops() const {
    // FullDuration deals with endless loops before it gets here, so the 1 for negative loops never
    // shortens an endless timeline.
    if (loops < 0 || duration <= 0) return 1;  // a zero-length tween cannot loop
    return std::max(1, loops);
}

double TweenCore::FullDuration() const {
    if (loops < 0 && duration > 0) return std::numeric_limits<double>::infinity();
    return delay + duration * EffectiveLoops();
}

void TweenCore::AdvanceBy(double dt) {
    if (killed_ || paused_ || !(dt > 0)) return;
    GotoTime(elapsed_ + dt);
    // Only this path kills a core for having completed, and it does so after the move, so onKill
    // follows onComplete.
    if (!killed_ && completed_) Kill(false);
}

void TweenCore::GotoTime(double time) {
    if (moving_ || killed_) return;
    moving_ = true;
    Move(time);
    moving_ = false;
    if (completeRequested_ && !killed_) {
        // Cleared first because Kill(true) may call GotoTime again, which would otherwise find the
        // same request.
        completeRequested_ = false;
        Kill(true);
    }
}

void TweenCore::Move(double time) {
    const double full = FullDuration();
    if (std::isnan(time)) return;
    time = std::clamp(time, 0.0, full);
    const bool finite = std::isfinite(full);
    if (finite && full - time < kEndSnap) time = full;
    const bool reachesEnd = finite && time >= full;
    // A repeated time does nothing unless completion is still due: a tween with no delay and no
    // duration has its end at 0, where elapsed_ already stands.
    if (time == elapsed_ && !(reachesEnd && !completed_)) return;
    elapsed_ = time;
    atRest_ = false;

    double local = time - delay;
    if (!started_) {
        if (local <= 0 && !reachesEnd) return;  // still in the delay
        // Rewind leaves this set, so Startup and onStart run once even if the timeline is
        // replayed.
        started_ = true;
        Startup();
        if (killed_) return;
        Fire(onStart);
        if (killed_) return;
    }
    local = std::max(local, 0.0);

    std::int64_t loop = 0;
    double t = 0;
    if (reachesEnd) {
        // The end is set directly because the division below would overshoot: with duration 2 and
        // 3 loops, local 6 gives loop 3 at t 0, the start of a fourth loop.
        loop = EffectiveLoops() - 1;
        t = 1;
    } else if (duration > 0) {
        // With duration 2, local 5 gives loop 2 at t 0.5.
        const double whole = std::floor(local / duration);
        loop = static_cast<std::int64_t>(whole);
        t = std::clamp((local - whole * duration) / duration, 0.0, 1.0);
        if (loops >= 0 && loop >= EffectiveLoops()) {
            loop = EffectiveLoops() - 1;
            t = 1;
        }
    }
    Render(loop, t);
    if (killed_) return;

    const bool justCompleted = reachesEnd && !completed_;
    // Moving back from the end clears this, so reaching the end again counts as a new completion.
    completed_ = reachesEnd;
    Fire(onUpdate);
    if (killed_) return;
    if (justCompleted) Fire(onComplete);
}

void TweenCore::Render(std::int64_t loop, double t) {
    if (TracksEveryLoop() && loop != loop_) {
        // Finish the loop in progress and play every loop crossed, in order.
        const bool forwards = loop > loop_;
        // Going from loop 0 to 2 renders loop 0 at 1, enters and renders loop 1 at 1, then enters
        // loop 2, which the last call below renders at its real t.
        RenderLoop(loop_, forwards ? 1.0 : 0.0);
        if (killed_) return;
        for (std::int64_t l = loop_ + (forwards ? 1 : -1);; l += forwards ? 1 : -1) {
            loop_ = l;
            OnLoopEntered(l, forwards);
            if (killed_ || l == loop) break;
            RenderLoop(l, forwards ? 1.0 : 0.0);
            if (killed_) return;
        }
        if (killed_) return;
    }
    loop_ = loop;
    RenderLoop(loop, t);
}

void TweenCore::Rewind() {
    if (moving_ || killed_ || atRest_) return;
    elapsed_ = 0;
    completed_ = false;
    loop_ = 0;
    atRest_ = true;
    // Before the start no values have been read, so there is nothing to put back.
    if (started_) {
        moving_ = true;
        RewindState();
        moving_ = false;
    }
}

void TweenCore::Kill(bool complete) {
    if (killed_) return;
    if (complete && moving_) {
        // Asked from one of our own callbacks: finish the move in progress (which may itself
        // complete, calling OnComplete) first.
        completeRequested_ = true;
        return;
    }
    if (complete && !completed_) {
        if (!CheckLink()) return;
        if (loops < 0 && duration > 0) {
            // Infinite loops: the loop in progress becomes the last one.
            loops = static_cast<int>(
                std::min<std::int64_t>(loop_ + 1, std::numeric_limits<int>::max()));
        }
        GotoTime(FullDuration());
        if (killed_) return;
    }
    // Set before the calls below, so a Kill from inside them returns at once and onKill runs once.
    killed_ = true;
    OnKilled();
    Fire(onKill);
}

bool TweenCore::CheckLink() {
    if (killed_) return false;
    if (!link || link()) return !killed_;
    killed_ = true;
    OnKilled();
    Fire(onKill);
    return false;
}

void TweenCore::KillChildrenWithId(const TweenId&, bool, int&) {}

void TweenCore::SetRelative(bool) {
    Log::Warning("tween: SetRelative has no effect on this tween");
}

void TweenCore::MakeFrom() {
    Log::Warning("tween: From has no effect on this tween");
}

void TweenCore::Fire(Callback& slot) {
    if (!slot) return;
    // The function is moved out so that replacing the slot does not destroy it while it runs; it
    // goes back afterwards so that onUpdate can fire on the next move.
    Callback fn = std::move(slot);
    slot = nullptr;
    fn();
    if (!slot) slot = std::move(fn);
}

}  // namespace dinosim::detail
