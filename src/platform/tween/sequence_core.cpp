/*
 * Lays out child tweens and callbacks on a timeline, then plays it by moving a cursor. Building
 * calls first pass Locked, and Adopt for a child, then update items_, duration and lastStart_
 * together. Startup derives boundaries_ from the finished layout. From then on RenderLoop turns
 * eased progress into a position, MoveCursor splits the way there at the boundaries, and DriveTo
 * visits the items at each stop. A callback or child may kill the sequence, so the playing loops
 * test Killed after each step.
 */
#include "platform/tween/sequence_core.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace dinosim::detail {

bool SequenceCore::Locked(const char* what) const {
    // Elapsed is tested besides Started, so a sequence that has counted time without starting is
    // locked too.
    if (!Killed() && !Started() && Elapsed() == 0 && !Nested()) return false;
    Log::Warning(std::string("tween: ") + what +
                 " ignored: a sequence cannot change once it has started, ended or been nested");
    return true;
}

// Refuses a child without changing it, or marks it nested so that no second sequence can take it.
// As a nested sequence is itself locked, sequences cannot end up containing each other in a
// circle.
bool SequenceCore::Adopt(const std::shared_ptr<TweenCore>& child) {
    const char* problem = nullptr;
    // Must come first, since the later tests dereference the child.
    if (!child || child->Killed()) {
        problem = "the tween has already ended";
    } else if (child.get() == this) {
        problem = "a sequence cannot contain itself";
    } else if (child->Nested()) {
        problem = "the tween is already in a sequence";
    } else if (child->Started() || child->Elapsed() > 0) {
        problem = "the tween has already started playing";
    }
    if (problem) {
        Log::Warning(std::string("tween: cannot add to a sequence: ") + problem);
        return false;
    }
    if (child->loops < 0 && child->duration > 0) {
        Log::Warning("tween: infinite loops inside a sequence play once");
        // Later items are placed by this child's full length, which has to be finite; callers
        // therefore read FullDuration after Adopt.
        child->loops = 1;
    }
    child->MarkNested();
    return true;
}

void SequenceCore::Place(Item item) {
    // upper_bound places the item after those with an equal start, which keeps insertion order
    // among them.
    const auto at = std::upper_bound(items_.begin(), items_.end(), item.start,
                                     [](double t, const Item& i) { return t < i.start; });
    // Only grows: a child at 0.5 lasting 0.5 leaves a 2 second sequence at 2.
    duration = std::max(duration, item.start + item.length);
    lastStart_ = item.start;
    items_.insert(at, std::move(item));
}

// Moving every start by the same amount keeps items_ sorted.
void SequenceCore::ShiftAll(double seconds) {
    for (Item& item : items_) item.start += seconds;
    duration += seconds;
    lastStart_ += seconds;
}

bool SequenceCore::Append(const std::shared_ptr<TweenCore>& child) {
    return Insert(duration, child);
}

bool SequenceCore::Join(const std::shared_ptr<TweenCore>& child) {
    return Insert(lastStart_, child);
}

bool SequenceCore::Insert(double time, const std::shared_ptr<TweenCore>& child) {
    // Locked goes first because Adopt marks the child, which must not happen if the sequence
    // cannot take it.
    if (Locked("adding a tween") || !Adopt(child)) return false;
    Place({SanitizeSeconds(time), child->FullDuration(), child, nullptr});
    return true;
}

bool SequenceCore::Prepend(const std::shared_ptr<TweenCore>& child) {
    if (Locked("Prepend") || !Adopt(child)) return false;
    const double length = child->FullDuration();
    ShiftAll(length);
    // Inserted at the front directly: for a child of length 0, Place would put it behind items
    // already starting at 0.
    items_.insert(items_.begin(), Item{0, length, child, nullptr});
    lastStart_ = 0;
    return true;
}

bool SequenceCore::AppendInterval(double seconds) {
    if (Locked("AppendInterval")) return false;
    // An interval has no item. Noting its start before duration grows lets a following Join begin
    // together with it.
    lastStart_ = duration;
    duration += SanitizeSeconds(seconds);
    return true;
}

bool SequenceCore::PrependInterval(double seconds) {
    if (Locked("PrependInterval")) return false;
    ShiftAll(SanitizeSeconds(seconds));
    lastStart_ = 0;
    return true;
}

bool SequenceCore::AppendCallback(Callback fn) {
    return InsertCallback(duration, std::move(fn));
}

bool SequenceCore::InsertCallback(double time, Callback fn) {
    if (Locked("adding a callback")) return false;
    // Rejected here because DriveTo calls callbacks without testing them, and calling an empty
    // std::function throws.
    if (!fn) {
        Log::Warning("tween: an empty sequence callback is ignored");
        return false;
    }
    Place({SanitizeSeconds(time), 0, nullptr, std::move(fn)});
    return true;
}

void SequenceCore::Startup() {
    boundaries_.clear();
    for (const Item& item : items_) {
        boundaries_.push_back(item.start);
        if (item.tween) boundaries_.push_back(item.start + item.length);
    }
    // Ends do not follow the order of starts: children at 0..2 and 1..1.5 give 0, 2, 1, 1.5. The
    // searches in MoveCursor need them sorted.
    std::sort(boundaries_.begin(), boundaries_.end());
    boundaries_.erase(std::unique(boundaries_.begin(), boundaries_.end()), boundaries_.end());
}

void SequenceCore::RenderLoop(std::int64_t loop, double t) {
    const bool backwards = loopType == LoopType::Yoyo && loop % 2 != 0;
    // Back and Elastic leave 0..1, but the cursor must stay on the timeline. A backwards loop
    // retraces the same curve: Linear at t = 0.25 over 4 seconds gives position 3.
    const double eased = std::clamp(EvaluatePrecise(ease, backwards ? 1 - t : t), 0.0, 1.0);
    MoveCursor(eased >= 1 ? duration : eased * duration);
}

void SequenceCore::MoveCursor(double target) {
    if (target == cursor_) return;
    const bool forwards = target > cursor_;
    // Indices, not iterators: boundaries_ cannot change while playing, but stay defensive.
    if (forwards) {
        // Starts after the boundary the cursor stands on and leaves the target to the last
        // DriveTo. With boundaries 0, 1, 1.5 and 2, going from 0.2 to 2 stops at 1, 1.5 and 2.
        for (auto i = static_cast<std::size_t>(
                 std::upper_bound(boundaries_.begin(), boundaries_.end(), cursor_) -
                 boundaries_.begin());
             i < boundaries_.size() && boundaries_[i] < target; ++i) {
            DriveTo(boundaries_[i], true);
            if (Killed()) return;
        }
    } else {
        // lower_bound makes i - 1 the last boundary strictly below the cursor, the first one to
        // meet going back.
        for (auto i = static_cast<std::size_t>(
                 std::lower_bound(boundaries_.begin(), boundaries_.end(), cursor_) -
                 boundaries_.begin());
             i > 0 && boundaries_[i - 1] > target; --i) {
            DriveTo(boundaries_[i - 1], false);
            if (Killed()) return;
        }
    }
    DriveTo(target, forwards);
}

void SequenceCore::DriveTo(double position, bool forwards) {
    const double previous = cursor_;
    cursor_ = position;
    const std::size_t count = items_.size();
    for (std::size_t k = 0; k < count; ++k) {
        Item& item = items_[forwards ? k : count - 1 - k];
        if (item.tween) {
            DriveChild(item, position);
        } else {
            // Counts the arrival point but not the departure point, so a callback at 1 fires on
            // 0.5 to 1 and not again on 1 to 1.5, and one at a Yoyo turning point fires once per
            // turn.
            const bool crossed = forwards ? previous < item.start && item.start <= position
                                          : position <= item.start && item.start < previous;
            if (crossed) item.callback();
        }
        if (Killed()) return;
    }
}

void SequenceCore::DriveChild(Item& item, double position) {
    TweenCore& child = *item.tween;
    if (child.Killed() || !child.CheckLink()) return;
    if (position < item.start) {
        // Played backwards past its start: show its start values, then wait there as new.
        if (child.AtRest()) return;
        child.GotoTime(0);
        child.Rewind();
        return;
    }
    // Finished children are still visited and held at their end: start 1, length 0.5 and position
    // 3 give time 0.5.
    child.GotoTime(std::min(position - item.start, item.length));
}

void SequenceCore::OnLoopEntered(std::int64_t /*loop*/, bool forwards) {
    if (loopType == LoopType::Yoyo) return;  // the position turns round where it is
    if (forwards) {
        RewindState();
        return;
    }
    // Entering a Restart loop from its end (only when a parent plays us backwards).
    for (Item& item : items_) {
        if (item.tween && !item.tween->Killed() && item.tween->CheckLink()) {
            item.tween->GotoTime(item.length);
        }
        if (Killed()) return;
    }
    // Beyond the end, so that a callback exactly at duration counts as crossed on the way back.
    cursor_ = duration + 1;
}

void SequenceCore::RewindState() {
    // Latest first, so where children share a target the earliest start value is what remains.
    for (std::size_t k = items_.size(); k > 0; --k) {
        Item& item = items_[k - 1];
        if (item.tween && !item.tween->Killed() && item.tween->CheckLink()) item.tween->Rewind();
        if (Killed()) return;
    }
    // Below 0, so that a callback at time 0 fires on the first move of the next run.
    cursor_ = kBeforeStart;
}

void SequenceCore::OnKilled() {
    for (std::size_t k = 0; k < items_.size(); ++k) {
        // The copied pointer keeps the child alive while Kill runs.
        const std::shared_ptr<TweenCore> child = items_[k].tween;
        if (child) child->Kill(false);
    }
}

void SequenceCore::KillChildrenWithId(const TweenId& id, bool complete, int& count) {
    for (std::size_t k = 0; k < items_.size(); ++k) {
        const std::shared_ptr<TweenCore> child = items_[k].tween;
        if (!child || child->Killed()) continue;
        if (child->id == id) {
            child->Kill(complete);
            ++count;
        } else {
            // Only children that do not match are searched further; count adds up across all
            // nesting levels.
            child->KillChildrenWithId(id, complete, count);
        }
    }
}

}  // namespace dinosim::detail
