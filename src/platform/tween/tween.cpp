/*
 * Forwards each call on a handle to the core it refers to, if that core still exists and has not
 * been killed. Every method goes through Live(): queries then read the core, and settings write
 * its fields or call its methods, with a warning where the core's state rules the change out. The
 * Sequence methods add a step, WithSequence, which checks that the core is a sequence before
 * casting it and passes on the live core of the tween to add.
 */
#include "platform/tween/tween.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/tween/sequence.h"
#include "platform/tween/sequence_core.h"
#include "platform/tween/tween_core.h"

namespace dinosim {

// A killed core can stay in the manager's list until the next Advance drops it, so a successful
// lock alone does not mean the tween is active. The returned pointer also keeps the core alive
// while the caller uses it, callbacks included.
std::shared_ptr<detail::TweenCore> TweenHandle::Live() const {
    auto core = core_.lock();
    return core && !core->Killed() ? core : nullptr;
}

bool TweenHandle::IsActive() const {
    return Live() != nullptr;
}

bool TweenHandle::IsPlaying() const {
    const auto core = Live();
    // Completed is checked separately because reaching the end does not itself kill a core:
    // AdvanceBy does that afterwards, and a core moved by GotoTime alone stays unkilled.
    return core && !core->Paused() && !core->Completed();
}

float TweenHandle::Duration(bool includeLoops) const {
    const auto core = Live();
    if (!core) return 0;
    if (!includeLoops) return static_cast<float>(core->duration);
    // FullDuration counts the delay once, so it is taken off again: delay 0.5, duration 2 and 3
    // loops give 6.5 - 0.5 = 6. Infinity stays infinity.
    return static_cast<float>(core->FullDuration() - core->delay);
}

float TweenHandle::Elapsed() const {
    const auto core = Live();
    // During the delay the difference is negative, so it is held at 0.
    return core ? static_cast<float>(std::max(0.0, core->Elapsed() - core->delay)) : 0;
}

void TweenHandle::Kill(bool complete) {
    if (const auto core = Live()) core->Kill(complete);
}

void TweenHandle::Complete() {
    Kill(true);
}

void TweenHandle::DoSetEase(Ease ease) {
    if (const auto core = Live()) core->ease = ease;
}

void TweenHandle::DoSetDelay(float seconds) {
    const auto core = Live();
    if (!core) return;
    // Started() is still false during the delay, so Elapsed() > 0 catches a delay that is already
    // partly over.
    if (core->Nested() || core->Started() || core->Elapsed() > 0) {
        Log::Warning("tween: SetDelay is ignored once a tween has started or joined a sequence");
        return;
    }
    core->delay = detail::SanitizeSeconds(seconds);
}

void TweenHandle::DoSetLoops(int count, LoopType type) {
    const auto core = Live();
    if (!core) return;
    if (core->Nested()) {
        Log::Warning("tween: SetLoops is ignored on a tween inside a sequence");
        return;
    }
    if (core->IsSequence() && type == LoopType::Incremental) {
        Log::Warning("tween: Incremental loops of a sequence play as Restart");
        type = LoopType::Restart;
    }
    // Any negative count becomes -1 and 0 becomes 1, so -5 gives -1 and 3 stays 3.
    core->loops = count < 0 ? -1 : std::max(count, 1);
    core->loopType = type;
}

void TweenHandle::DoSetUpdate(bool realTime) {
    if (const auto core = Live()) core->realTime = realTime;
}

void TweenHandle::DoSetId(TweenId id) {
    if (const auto core = Live()) core->id = std::move(id);
}

void TweenHandle::DoSetLink(std::function<bool()> isAlive) {
    if (const auto core = Live()) core->link = std::move(isAlive);
}

void TweenHandle::DoOnStart(std::function<void()> fn) {
    if (const auto core = Live()) core->onStart = std::move(fn);
}

// A function set from inside the running callback is kept: Fire empties the slot before the call
// and puts the old function back only if the slot is still empty.
void TweenHandle::DoOnUpdate(std::function<void()> fn) {
    if (const auto core = Live()) core->onUpdate = std::move(fn);
}

void TweenHandle::DoOnComplete(std::function<void()> fn) {
    if (const auto core = Live()) core->onComplete = std::move(fn);
}

void TweenHandle::DoOnKill(std::function<void()> fn) {
    if (const auto core = Live()) core->onKill = std::move(fn);
}

void TweenHandle::DoPause(bool paused) {
    const auto core = Live();
    if (!core) return;
    if (core->Nested()) {
        Log::Warning("tween: a tween inside a sequence follows its sequence; pause that instead");
        return;
    }
    core->SetPaused(paused);
}

Tween& Tween::SetRelative(bool relative) {
    if (const auto core = Live()) core->SetRelative(relative);
    return *this;
}

Tween& Tween::From() {
    if (const auto core = Live()) core->MakeFrom();
    return *this;
}

namespace {

// The sequence core behind a Sequence handle, and the core of the tween to add, or warn.
template <class Fn>
void WithSequence(const std::shared_ptr<detail::TweenCore>& core, Fn&& fn) {
    // The IsSequence() test is what makes the static_cast below valid.
    if (!core || !core->IsSequence()) {
        Log::Warning("tween: this sequence has already ended");
        return;
    }
    fn(static_cast<detail::SequenceCore&>(*core));
}

}  // namespace

Sequence& Sequence::Append(const TweenHandle& tween) {
    // The added tween is looked up only if the sequence is live, and its core is null if that
    // tween has already ended.
    WithSequence(Live(), [&](detail::SequenceCore& s) { s.Append(tween.Live()); });
    return *this;
}

Sequence& Sequence::Prepend(const TweenHandle& tween) {
    WithSequence(Live(), [&](detail::SequenceCore& s) { s.Prepend(tween.Live()); });
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    WithSequence(Live(), [&](detail::SequenceCore& s) { s.Join(tween.Live()); });
    return *this;
}

Sequence& Sequence::Insert(float time, const TweenHandle& tween) {
    WithSequence(Live(), [&](detail::SequenceCore& s) { s.Insert(time, tween.Live()); });
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    WithSequence(Live(), [&](detail::SequenceCore& s) { s.AppendInterval(seconds); });
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    WithSequence(Live(), [&](detail::SequenceCore& s) { s.PrependInterval(seconds); });
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    WithSequence(Live(), [&](detail::SequenceCore& s) { s.AppendCallback(std::move(fn)); });
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
    WithSequence(Live(), [&](detail::SequenceCore& s) { s.InsertCallback(time, std::move(fn)); });
    return *this;
}

}  // namespace dinosim
