#pragma once
// Handles to tweens made by a TweenManager. A handle is a weak reference: once its tween has
// completed or been killed, IsActive() is false and every other call is a harmless no-op, so a
// handle may be kept anywhere without dangling. Settings chain:
//   tweens.To(getX, setX, 10.f, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete(done);
//
// Timeline of a tween: its delay (once), then `loops` plays of its duration. It completes at
// delay + loops * duration, the setter receiving exactly the final value (the end value; the
// start value after an even number of Yoyo loops), then OnComplete, then OnKill. Completed
// tweens leave the manager by themselves.
//
// Callbacks: OnStart once, when the delay is over (start values are read from the getter then);
// OnUpdate after every change of value; OnComplete once; OnKill whenever the tween leaves, for
// any reason (completion, Kill, a dead link, its sequence ending). Callbacks may create, kill or
// complete any tween, this one included. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/tween/ease.h"

namespace dinosim {

namespace detail {
class TweenCore;
}

// What happens when a loop ends: Restart jumps back to the start; Yoyo plays the next loop
// backwards; Incremental carries on from where the loop ended by the same change again.
enum class LoopType { Restart, Yoyo, Incremental };

// A label to find tweens by (TweenManager::Kill(id)): a string or an integer. The empty id
// (default) matches nothing.
class TweenId {
  public:
    TweenId() = default;
    TweenId(int value) : value_(std::int64_t{value}) {}
    TweenId(std::int64_t value) : value_(value) {}
    TweenId(std::string value) : value_(std::move(value)) {}
    TweenId(std::string_view value) : value_(std::string(value)) {}
    TweenId(const char* value) : value_(std::string(value)) {}

    bool IsSet() const { return !std::holds_alternative<std::monostate>(value_); }
    friend bool operator==(const TweenId&, const TweenId&) = default;

  private:
    std::variant<std::monostate, std::int64_t, std::string> value_;
};

// Queries and control shared by every kind of tween.
class TweenHandle {
  public:
    // Not yet completed or killed.
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    // Seconds of one loop, or of all loops (+infinity for infinite loops); the delay excluded.
    float Duration(bool includeLoops = true) const;
    // Seconds played since the delay ended, over all loops.
    float Elapsed() const;

    // Stops the tween. With `complete`, it first jumps to its end (the end of the current loop
    // for infinite loops), applying the final value and calling OnComplete; a sequence plays
    // every remaining callback on the way. Then OnKill.
    void Kill(bool complete = false);
    // Same as Kill(true).
    void Complete();

  protected:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    void DoSetEase(Ease ease);
    void DoSetDelay(float seconds);
    void DoSetLoops(int count, LoopType type);
    void DoSetUpdate(bool realTime);
    void DoSetId(TweenId id);
    void DoSetLink(std::function<bool()> isAlive);
    void DoOnStart(std::function<void()> fn);
    void DoOnUpdate(std::function<void()> fn);
    void DoOnComplete(std::function<void()> fn);
    void DoOnKill(std::function<void()> fn);
    void DoPause(bool paused);

    // The core if the tween is still active, else null.
    std::shared_ptr<detail::TweenCore> Live() const;

    std::weak_ptr<detail::TweenCore> core_;

    friend class Sequence;
};

// The chained settings, returning the concrete handle type so that a Sequence keeps its
// Append/Join after SetLoops and friends.
template <class Self>
class TweenSettings : public TweenHandle {
  public:
    // Default OutQuad for tweens, Linear for sequences, punches and shakes.
    Self& SetEase(Ease ease) {
        DoSetEase(ease);
        return Me();
    }
    // Seconds to wait before the first loop. Only before the tween has started.
    Self& SetDelay(float seconds) {
        DoSetDelay(seconds);
        return Me();
    }
    // count -1 = infinite; 0 counts as 1. Not allowed on a tween inside a sequence.
    Self& SetLoops(int count, LoopType type = LoopType::Restart) {
        DoSetLoops(count, type);
        return Me();
    }
    // true: driven by real time, so it keeps going while the game's time scale is 0.
    Self& SetUpdate(bool realTime) {
        DoSetUpdate(realTime);
        return Me();
    }
    Self& SetId(TweenId id) {
        DoSetId(std::move(id));
        return Me();
    }
    // Ties the tween to a target: when `isAlive` says false the tween is killed before it would
    // touch the target (no setter, no OnUpdate, no OnComplete; OnKill still runs).
    Self& SetLink(std::function<bool()> isAlive) {
        DoSetLink(std::move(isAlive));
        return Me();
    }
    Self& OnStart(std::function<void()> fn) {
        DoOnStart(std::move(fn));
        return Me();
    }
    Self& OnUpdate(std::function<void()> fn) {
        DoOnUpdate(std::move(fn));
        return Me();
    }
    Self& OnComplete(std::function<void()> fn) {
        DoOnComplete(std::move(fn));
        return Me();
    }
    Self& OnKill(std::function<void()> fn) {
        DoOnKill(std::move(fn));
        return Me();
    }
    // A tween inside a sequence follows its sequence: pause that instead.
    Self& Pause() {
        DoPause(true);
        return Me();
    }
    Self& Play() {
        DoPause(false);
        return Me();
    }

  protected:
    using TweenHandle::TweenHandle;

  private:
    Self& Me() { return static_cast<Self&>(*this); }
};

// A tween of one value, a punch, a shake or a delayed call.
class Tween : public TweenSettings<Tween> {
  public:
    Tween() = default;

    // The end value given is an offset from the start value (for Quat: a rotation applied after
    // the start rotation, start * offset). Call before the tween starts, or after From().
    Tween& SetRelative(bool relative = true);
    // Plays backwards: the value jumps now to the given end value (the start value + it, if
    // relative) and tweens to the value it has now. Only before the tween has started.
    Tween& From();

  private:
    friend class TweenManager;
    using TweenSettings::TweenSettings;
};

}  // namespace dinosim
