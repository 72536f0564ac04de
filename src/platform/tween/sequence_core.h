#pragma once
// Internal: a timeline of child tweens and callbacks. The sequence owns its children and moves
// them to its own (eased) position; the manager no longer drives them.
//
// Moving from one position to another, the sequence stops at every child start, child end and
// callback time in between, in time order, so a single big step fires callbacks and completes
// children in the same order as many small ones. Items at the same time run in the order they
// were added (backwards when the sequence plays backwards in a Yoyo loop). A callback fires
// each time the position crosses it, in either direction. The layout is fixed once the sequence
// starts playing or joins another sequence.

#include <memory>
#include <vector>

#include "platform/tween/tween_core.h"

namespace dinosim::detail {

class SequenceCore final : public TweenCore {
  public:
    SequenceCore() { ease = Ease::Linear; }

    // Each returns false (with a warning) when the sequence is locked or the child unusable.
    bool Append(const std::shared_ptr<TweenCore>& child);
    bool Prepend(const std::shared_ptr<TweenCore>& child);
    bool Join(const std::shared_ptr<TweenCore>& child);
    bool Insert(double time, const std::shared_ptr<TweenCore>& child);
    bool AppendInterval(double seconds);
    bool PrependInterval(double seconds);
    bool AppendCallback(Callback fn);
    bool InsertCallback(double time, Callback fn);

    bool IsSequence() const override { return true; }
    void KillChildrenWithId(const TweenId& id, bool complete, int& count) override;

  protected:
    void Startup() override;
    void RenderLoop(std::int64_t loop, double t) override;
    bool TracksEveryLoop() const override { return true; }
    void OnLoopEntered(std::int64_t loop, bool forwards) override;
    void RewindState() override;
    void OnKilled() override;

  private:
    struct Item {
        double start = 0;
        double length = 0;                 // the child's full duration, 0 for a callback
        std::shared_ptr<TweenCore> tween;  // null for a callback
        Callback callback;
    };

    bool Locked(const char* what) const;
    bool Adopt(const std::shared_ptr<TweenCore>& child);
    void Place(Item item);
    void ShiftAll(double seconds);

    void MoveCursor(double target);
    void DriveTo(double position, bool forwards);
    void DriveChild(Item& item, double position);

    std::vector<Item> items_;         // by start time, then insertion order
    std::vector<double> boundaries_;  // sorted times where something starts, ends or fires
    double lastStart_ = 0;            // where Join places the next child
    double cursor_ = kBeforeStart;

    static constexpr double kBeforeStart = -1;
};

}  // namespace dinosim::detail
