/*
 * Creates tweens, owns their cores and drives them frame by frame. The factory methods check their
 * functions, build a core, store it through Adopt and return a handle that refers to it only
 * weakly. Advance checks the link of each top-level core, moves it by game or real time, and then
 * lets DropFinished remove what was killed or joined a sequence. Kill and KillAll only end cores,
 * which stay in the list until the next Advance, so code that walks the list has to skip killed
 * and nested entries.
 */
#include "platform/tween/tween_manager.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/tween/sequence_core.h"
#include "platform/tween/shake_tween.h"
#include "platform/tween/tween_core.h"
#include "platform/tween/value_tween.h"

namespace dinosim {

namespace {

// A core that does nothing but wait, then run its action when it completes.
class DelayedCallCore final : public detail::TweenCore {
  public:
    explicit DelayedCallCore(std::function<void()> action) : action_(std::move(action)) {}

  protected:
    void RenderLoop(std::int64_t, double t) override {
        // The duration stays 0, so playing forwards renders just once, at the end of the delay
        // with t = 1. A rewind renders t = 0 and must not run the action.
        if (t >= 1) Fire(action_);
    }

  private:
    detail::Callback action_;
};

// On false the callers return an empty Tween, on which later chained settings have no effect.
bool Usable(bool getter, bool setter, const char* what) {
    if (getter && setter) return true;
    Log::Warning(std::string("tween: ") + what + " needs a getter and a setter; nothing tweened");
    return false;
}

}  // namespace

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() {
    advancing_ = true;  // callbacks run by destructors of captured state cannot re-enter
    // This releases the cores without calling Kill, so it does not fire their onKill callbacks.
    tweens_.clear();
}

// The list holds the owning reference, since handles keep only a weak one. Without this step a new
// core would be gone as soon as its factory method returned.
template <class Core>
std::shared_ptr<Core> TweenManager::Adopt(std::shared_ptr<Core> core) {
    tweens_.push_back(core);
    return core;
}

template <TweenValue T>
Tween TweenManager::To(Getter<T> getter, Setter<T> setter, T endValue, float duration) {
    if (!Usable(bool(getter), bool(setter), "To")) return Tween();
    auto core = Adopt(std::make_shared<detail::ValueTween<T>>(
        std::move(getter), std::move(setter), endValue, detail::SanitizeSeconds(duration)));
    // Replaces the core's own initial ease. Punch, Shake and DelayedCall do not use defaultEase_.
    core->ease = defaultEase_;
    return Tween(core);
}

// The template's body is in this source file, so other files can link only to the types
// instantiated here. A new value type needs its own line.
template Tween TweenManager::To<float>(Getter<float>, Setter<float>, float, float);
template Tween TweenManager::To<Vec2>(Getter<Vec2>, Setter<Vec2>, Vec2, float);
template Tween TweenManager::To<Vec3>(Getter<Vec3>, Setter<Vec3>, Vec3, float);
template Tween TweenManager::To<Quat>(Getter<Quat>, Setter<Quat>, Quat, float);
template Tween TweenManager::To<Color>(Getter<Color>, Setter<Color>, Color, float);

Tween TweenManager::Punch(Getter<Vec3> getter, Setter<Vec3> setter, Vec3 punch, float duration,
                          int vibrato, float elasticity) {
    if (!Usable(bool(getter), bool(setter), "Punch")) return Tween();
    return Tween(Adopt(std::make_shared<detail::PunchTween>(
        std::move(getter), std::move(setter), punch, detail::SanitizeSeconds(duration), vibrato,
        elasticity)));
}

Tween TweenManager::Shake(Getter<Vec3> getter, Setter<Vec3> setter, float duration, Vec3 strength,
                          int vibrato, float randomness, std::optional<std::uint64_t> seed) {
    if (!Usable(bool(getter), bool(setter), "Shake")) return Tween();
    // Tests whether a seed was given, not its value, so an explicit 0 is used as it is. NextSeed
    // moves on only when no seed was given.
    const std::uint64_t useSeed = seed ? *seed : NextSeed();
    return Tween(Adopt(std::make_shared<detail::ShakeTween>(
        std::move(getter), std::move(setter), detail::SanitizeSeconds(duration), strength, vibrato,
        randomness, useSeed)));
}

Tween TweenManager::Shake(Getter<Vec3> getter, Setter<Vec3> setter, float duration, float strength,
                          int vibrato, float randomness, std::optional<std::uint64_t> seed) {
    return Shake(std::move(getter), std::move(setter), duration, Vec3(strength), vibrato,
                 randomness, seed);
}

Tween TweenManager::DelayedCall(float seconds, std::function<void()> fn, bool realTime) {
    if (!fn) {
        Log::Warning("tween: DelayedCall without a function; nothing scheduled");
        return Tween();
    }
    auto core = Adopt(std::make_shared<DelayedCallCore>(std::move(fn)));
    // The wait is the delay, not the duration, so SetDelay on the returned handle replaces it, and
    // Elapsed() stays 0 while waiting.
    core->delay = detail::SanitizeSeconds(seconds);
    core->realTime = realTime;
    core->ease = Ease::Linear;
    return Tween(core);
}

Sequence TweenManager::CreateSequence() {
    return Sequence(Adopt(std::make_shared<detail::SequenceCore>()));
}

std::uint64_t TweenManager::NextSeed() {
    // One SplitMix64 step: well spread seeds from a counter.
    std::uint64_t z = (seedState_ += 0x9E3779B97F4A7C15ull);
    // These steps are reversible, so different counter values cannot give the same seed.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void TweenManager::Advance(double gameDeltaSeconds, double realDeltaSeconds) {
    // A nested call would reach DropFinished and could destroy cores the outer loop is still
    // working on.
    if (advancing_) {
        Log::Warning("tween: Advance called from inside a tween callback; ignored");
        return;
    }
    advancing_ = true;
    const double game = detail::SanitizeSeconds(gameDeltaSeconds);
    const double real = detail::SanitizeSeconds(realDeltaSeconds);
    // Only the tweens that existed when the frame began; the vector may grow meanwhile, but
    // nothing leaves it before DropFinished, so the element stays alive through its callbacks.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::TweenCore* core = tweens_[i].get();
        // The link is checked before the move so that a dead target is not touched. Paused tweens
        // are checked too, since AdvanceBy looks at the pause only later.
        if (core->Killed() || core->Nested() || !core->CheckLink()) continue;
        core->AdvanceBy(core->realTime ? real : game);
    }
    // Runs with advancing_ still set, so destructors of captured state cannot start another
    // Advance.
    DropFinished();
    advancing_ = false;
}

// Closes the gaps in place and keeps the order: for A, killed B, C, A stays, B goes to finished_,
// C moves to index 1 and the list shrinks to 2. Nested cores leave as well, and this list then no
// longer owns them.
void TweenManager::DropFinished() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        auto& core = tweens_[i];
        if (core->Killed() || core->Nested()) {
            finished_.push_back(std::move(core));
        } else if (kept != i) {
            tweens_[kept++] = std::move(core);
        } else {
            ++kept;
        }
    }
    tweens_.resize(kept);
    finished_.clear();  // destroys captured state last, with the list already consistent
}

int TweenManager::Kill(const TweenId& id, bool complete) {
    // Two empty ids compare equal, so without this test an empty id would kill every tween that
    // has no id.
    if (!id.IsSet()) return 0;
    int count = 0;
    // Only the tweens that exist now: OnKill callbacks may make new ones.
    const std::size_t existing = tweens_.size();
    for (std::size_t i = 0; i < existing; ++i) {
        // A copy, not a reference: a callback may add tweens and make the vector reallocate, and
        // the core must outlive its own Kill.
        const std::shared_ptr<detail::TweenCore> core = tweens_[i];
        if (core->Killed() || core->Nested()) continue;
        if (core->id == id) {
            // A matching sequence is ended as a whole and counts as one; only sequences that do
            // not match are searched for matching children.
            core->Kill(complete);
            ++count;
        } else {
            core->KillChildrenWithId(id, complete, count);
        }
    }
    return count;
}

void TweenManager::KillAll(bool complete) {
    // Fixed before the loop, so tweens created by the callbacks survive.
    const std::size_t existing = tweens_.size();
    for (std::size_t i = 0; i < existing; ++i) {
        const std::shared_ptr<detail::TweenCore> core = tweens_[i];
        if (!core->Killed() && !core->Nested()) core->Kill(complete);
    }
}

int TweenManager::ActiveCount() const {
    int count = 0;
    // The size of the list would be too high, as killed and newly nested cores stay in it until
    // the next Advance. A sequence counts as one, whatever it contains.
    for (const auto& core : tweens_) count += !core->Killed() && !core->Nested();
    return count;
}

}  // namespace dinosim
