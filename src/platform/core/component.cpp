/*
 * Connects a component's enabled flag, routines and delayed calls to the engine driving its node.
 * Routines and delayed calls are registered under the component's handle, so StopOwner can end
 * them together. SetEnabled pairs OnEnable with OnDisable through live_.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace dinosim {

Component::~Component() {
    // The engine may already be gone. While it exists, its live lists hold raw pointers, so this
    // one must be cleared here.
    if (Engine* engine = Engine::TryCurrent()) {
        if (live_) engine->LeaveLive(*this);
        engine->routines().StopOwner(GetHandle());
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && node_ && node_->activeInHierarchy();
}

void Component::PauseFixedUpdateUntil(std::uint64_t step) {
    // With step 120, the component is still skipped at fixedStepCount 119 and called again at 120.
    if (live_ && node_) node_->engine().PauseFixedUpdate(*this, step);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive node or before Awake, only the flag changes.
    if (!node_ || destroyPending_ || !node_->activeInHierarchy() || !awoken_) return;
    Engine& engine = node_->engine();
    if (enabled && !live_) {
        // Going live first lets OnEnable disable the component again; the Start queued below is
        // then skipped.
        engine.GoLive(*this);
        OnEnable();
        engine.ScheduleStart(*this);
    } else if (!enabled && live_) {
        engine.LeaveLive(*this);
        OnDisable();
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!node_ || !node_->activeInHierarchy()) {
        Log::Warning("Cannot start a routine on inactive node '" +
                     (node_ ? node_->name() : std::string("?")) + "'");
        return 0;
    }
    return node_->engine().routines().Start(GetHandle(), std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    node_->engine().routines().Stop(id);
}

void Component::StopAllRoutines() {
    node_->engine().routines().StopOwner(GetHandle());
}

RoutineId Component::Invoke(std::function<void()> fn, double delaySeconds, bool realTime) {
    return node_->engine().routines().Invoke(GetHandle(), std::move(fn), delaySeconds, realTime);
}

void Component::CancelInvoke(RoutineId id) {
    node_->engine().routines().Stop(id);
}

}  // namespace dinosim
