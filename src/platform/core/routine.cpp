/*
 * Drives coroutines and delayed calls from one list of entries. Awaiting stores a Wait in the
 * coroutine's promise; Start runs a body to its first suspension, and from then on Tick checks
 * that Wait against the engine's clocks and resumes what is due. A routine awaiting another is
 * parked on it, so Advance walks down from the root to the innermost one. While busy_ is above
 * zero, stopping only marks entries, and they are erased once it is back at zero.
 */
#include "platform/core/routine.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace dinosim {

namespace {

// Lets a clock that falls short by rounding alone count as due instead of costing another frame:
// 1.9999999999 passes for 2.0.
constexpr double kTimeEpsilon = 1e-9;

const TimeState& Now() {
    return Engine::Current().time();
}

Routine::Wait MakeWait(Routine::Wait::Kind kind, double until) {
    Routine::Wait wait;
    wait.kind = kind;
    wait.until = until;
    return wait;
}

void SetWait(Routine::Handle h, Routine::Wait wait) {
    wait.afterFrame = Now().frameCount;
    h.promise().wait = std::move(wait);
}

bool Due(const Routine::Wait& wait, const TimeState& now) {
    using Kind = Routine::Wait::Kind;
    if (wait.kind == Kind::None) return true;
    // A wait stamped in frame 10 is first considered in frame 11, so even a zero or negative delay
    // gives up one frame.
    if (now.frameCount <= wait.afterFrame) return false;
    switch (wait.kind) {
        case Kind::GameTime:
            return now.time + kTimeEpsilon >= wait.until;
        case Kind::RealTime:
            return now.unscaledTime + kTimeEpsilon >= wait.until;
        case Kind::Frames:
            return true;
        case Kind::Predicate:
            return !wait.predicate || wait.predicate();
        default:
            return false;
    }
}

// Resumes the innermost routine that is due; returns true when the whole tree has finished.
bool Advance(Routine::Handle h, const TimeState& now) {
    auto& promise = h.promise();
    if (promise.wait.kind == Routine::Wait::Kind::Child) {
        if (!Advance(promise.child, now)) return false;
        // Cleared before resuming, because the body may store its next wait here while it runs.
        // The child handle goes too, since that frame is destroyed with its awaiter once the
        // parent moves on.
        promise.wait = {};
        promise.child = {};
        h.resume();
        return h.done();
    }
    if (!Due(promise.wait, now)) return false;
    promise.wait = {};
    h.resume();
    return h.done();
}

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    // Destroying a suspended frame also destroys the awaiter held in it, so a routine's awaited
    // children go with it.
    if (handle_) handle_.destroy();
}

// Runs the child at once to its first wait. Returning false when it has already finished lets the
// parent go on without suspending; otherwise the promise only borrows the handle, which the
// awaiter still owns.
bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    child.handle_.resume();
    if (child.handle_.done()) return false;
    parent.promise().wait = MakeWait(Wait::Kind::Child, 0);
    parent.promise().child = child.handle_;
    return true;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    SetWait(h, MakeWait(Routine::Wait::Kind::GameTime, Now().time + seconds));
}

void WaitSecondsRealtime::await_suspend(Routine::Handle h) const {
    SetWait(h, MakeWait(Routine::Wait::Kind::RealTime, Now().unscaledTime + seconds));
}

void NextFrame::await_suspend(Routine::Handle h) const {
    SetWait(h, MakeWait(Routine::Wait::Kind::Frames, 0));
}

void WaitUntil::await_suspend(Routine::Handle h) {
    Routine::Wait wait = MakeWait(Routine::Wait::Kind::Predicate, 0);
    wait.predicate = std::move(predicate);
    SetWait(h, std::move(wait));
}

struct RoutineScheduler::Entry {
    RoutineId id = 0;
    Handle owner;
    bool ownerless = false;
    bool stopped = false;
    Routine routine;
    std::function<void()> call;
    double due = 0;
    bool realTime = false;
    std::uint64_t startFrame = 0;
};

// Defined here because destroying the unique_ptrs needs the complete Entry.
RoutineScheduler::RoutineScheduler() = default;
RoutineScheduler::~RoutineScheduler() = default;

bool RoutineScheduler::OwnerAlive(const Entry& e) const {
    return e.ownerless || ObjectRegistry::Instance().Resolve(e.owner) != nullptr;
}

RoutineId RoutineScheduler::Start(Handle owner, Routine routine) {
    if (!routine.Valid() || routine.Done()) return 0;
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = owner;
    entry->ownerless = owner.IsNull();
    entry->routine = std::move(routine);
    // The entry lives on the heap, so this reference holds even if the body starts more routines
    // and entries_ reallocates.
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    // Runs at once up to its first wait, as callers expect.
    const RoutineId id = e.id;
    ++busy_;
    const bool finished = Advance(e.routine.handle(), Now());
    --busy_;
    if (finished) e.stopped = true;
    if (busy_ == 0) EraseStopped();
    return id;
}

RoutineId RoutineScheduler::Invoke(Handle owner, std::function<void()> fn, double delaySeconds,
                                   bool realTime) {
    if (!fn) return 0;
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = owner;
    entry->ownerless = owner.IsNull();
    entry->call = std::move(fn);
    entry->realTime = realTime;
    // Measured on the clock Tick will compare with: a delay of 0.5 requested at 3.0 is due at 3.5.
    entry->due = (realTime ? Now().unscaledTime : Now().time) + delaySeconds;
    entry->startFrame = Now().frameCount;
    RoutineId id = entry->id;
    entries_.push_back(std::move(entry));
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries_) {
        if (e->id == id) e->stopped = true;
    }
    if (busy_ == 0) EraseStopped();
}

void RoutineScheduler::StopOwner(Handle owner) {
    if (owner.IsNull()) return;
    for (auto& e : entries_) {
        if (!e->ownerless && e->owner == owner) e->stopped = true;
    }
    if (busy_ == 0) EraseStopped();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    for (const auto& e : entries_) {
        if (e->id == id) return !e->stopped;
    }
    return false;
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; }));
}

void RoutineScheduler::Tick() {
    const TimeState& now = Now();
    ++busy_;
    // Entries started during the tick wait for the next one (their first part already ran).
    const std::size_t count = entries_.size();
    // Goes by index because running bodies may append to entries_. Nothing is erased while busy_
    // is raised, so positions below count stay valid.
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.stopped) continue;
        if (!OwnerAlive(e)) {
            e.stopped = true;
            continue;
        }
        if (e.call) {
            if (now.frameCount <= e.startFrame) continue;
            double clock = e.realTime ? now.unscaledTime : now.time;
            if (clock + kTimeEpsilon < e.due) continue;
            // Marked before the call, so IsRunning is already false inside it.
            e.stopped = true;
            auto call = std::move(e.call);
            call();
        } else if (Advance(e.routine.handle(), now)) {
            e.stopped = true;
        }
    }
    --busy_;
    if (busy_ == 0) EraseStopped();
}

void RoutineScheduler::EraseStopped() {
    // Frames are destroyed outside of any resume, so a routine may stop itself safely.
    std::erase_if(entries_, [](const auto& e) { return e->stopped; });
}

}  // namespace dinosim
