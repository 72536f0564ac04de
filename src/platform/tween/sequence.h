#pragma once
// A Sequence: tweens and callbacks on one timeline, played as a single tween (loops, ease on the
// whole, delay, callbacks, Kill/Complete). Tweens added to it belong to it from then on: the
// sequence drives them and they stop being separate tweens of the manager (their own Pause,
// SetDelay and SetLoops no longer apply). Build the sequence right after creating it; once it
// has started playing, or has been added to another sequence, it cannot change.
//
//   auto seq = tweens.CreateSequence();
//   seq.Append(tweens.To(getX, setX, 5.f, 1.f))       // 0 .. 1
//      .Join(tweens.To(getA, setA, 0.f, 0.5f))         // 0 .. 0.5, with the one before
//      .AppendInterval(0.5f)                           // 1 .. 1.5 nothing
//      .AppendCallback([] { Log::Info("done"); });     // at 1.5
//
// Times are seconds on the sequence's own timeline, before its ease. Sequences default to Linear.

#include <functional>

#include "platform/tween/tween.h"

namespace dinosim {

class Sequence : public TweenSettings<Sequence> {
  public:
    Sequence() = default;

    // At the end of the sequence.
    Sequence& Append(const TweenHandle& tween);
    // At the start, pushing everything else later by the tween's length.
    Sequence& Prepend(const TweenHandle& tween);
    // At the same time as the last tween, callback or interval added.
    Sequence& Join(const TweenHandle& tween);
    Sequence& Insert(float time, const TweenHandle& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float time, std::function<void()> fn);

  private:
    friend class TweenManager;
    using TweenSettings::TweenSettings;
};

}  // namespace dinosim
