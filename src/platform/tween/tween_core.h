#pragma once
// Internal: the state machine behind every tween handle. Not for use outside platform/tween.
//
// A core owns its own timeline, 0 .. FullDuration() (delay + loops * duration). GotoTime moves
// it anywhere on that timeline, forwards or backwards, applying values and firing callbacks;
// the manager moves top-level cores forwards by the frame's delta, a sequence moves its children
// to wherever its own position puts them. Every user callback may kill this core or others, so
// each step re-checks `killed_` after calling out. The caller keeps the core alive meanwhile.

#include <cstdint>
#include <functional>

#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace dinosim::detail {

using Callback = std::function<void()>;

class TweenCore {
  public:
    virtual ~TweenCore() = default;
    TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Settings, written through the handles.
    Ease ease = Ease::OutQuad;
    double delay = 0;
    double duration = 0;
    int loops = 1;  // -1 = infinite
    LoopType loopType = LoopType::Restart;
    bool realTime = false;
    TweenId id;
    std::function<bool()> link;
    Callback onStart, onUpdate, onComplete, onKill;

    bool Killed() const { return killed_; }
    bool Started() const { return started_; }
    bool Completed() const { return completed_; }
    bool Paused() const { return paused_; }
    bool Nested() const { return nested_; }
    // Time on the timeline, delay included.
    double Elapsed() const { return elapsed_; }
    int EffectiveLoops() const;
    // delay + loops * duration; +infinity for infinite loops.
    double FullDuration() const;

    void SetPaused(bool paused) { paused_ = paused; }
    void MarkNested() { nested_ = true; }

    // Top level: moves forwards by `dt` unless paused; a completed tween then kills itself.
    void AdvanceBy(double dt);
    // Moves to `time` on the timeline (clamped). Ignored while this core is already moving
    // (a callback of its own); a Complete() asked for meanwhile runs right after.
    void GotoTime(double time);
    // Back to before the start without callbacks; values return to the start of loop 0.
    void Rewind();
    // True while nothing has been played since creation or the last Rewind.
    bool AtRest() const { return atRest_; }

    void Kill(bool complete);
    // False (after killing this core silently) once the linked target is gone.
    bool CheckLink();

    virtual bool IsSequence() const { return false; }
    // Kills tweens with this id among the children of a sequence; adds how many to `count`.
    virtual void KillChildrenWithId(const TweenId& id, bool complete, int& count);
    virtual void SetRelative(bool relative);
    virtual void MakeFrom();

  protected:
    // Reads start values; called once, when the delay is over.
    virtual void Startup() {}
    // Applies the state at progress t (0..1, before easing) of loop `loop`.
    virtual void RenderLoop(std::int64_t loop, double t) = 0;
    // Sequences need every loop played (their callbacks); value tweens can jump straight there.
    virtual bool TracksEveryLoop() const { return false; }
    virtual void OnLoopEntered(std::int64_t /*loop*/, bool /*forwards*/) {}
    // Rewind() without callbacks: back to the start values.
    virtual void RewindState() { RenderLoop(0, 0.0); }
    virtual void OnKilled() {}

    // Calls a callback slot so that the callback may safely replace or clear its own slot.
    static void Fire(Callback& slot);

  private:
    void Move(double time);
    void Render(std::int64_t loop, double t);

    double elapsed_ = 0;
    std::int64_t loop_ = 0;
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool paused_ = false;
    bool nested_ = false;
    bool atRest_ = true;
    bool moving_ = false;
    bool completeRequested_ = false;
};

// Seconds from the API: NaN and negatives become 0.
double SanitizeSeconds(double seconds);

}  // namespace dinosim::detail
