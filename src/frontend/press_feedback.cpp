#include "frontend/press_feedback.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/tween/node_tweens.h"
#include "platform/tween/tween_manager.h"

namespace dinosim {

namespace {
// One punch per button at a time: a punch starting from a half-punched scale would leave the
// button smaller for good, so the running one is finished first.
TweenId PunchId(const Node& button) {
    const Handle handle = button.GetHandle();
    return TweenId("press " + std::to_string(handle.index) + ":" +
                   std::to_string(handle.generation));
}
}  // namespace

Tween PressFeedback(Node& button, bool realTime) {
    const TweenId id = PunchId(button);
    Engine::Current().tweens().Kill(id, /*complete=*/true);
    Tween punch = NodeTweens::PunchScale(button, Vec3(-0.1f), kPressPunchSeconds, 1, 1);
    punch.SetUpdate(realTime).SetId(id);
    return punch;
}

Tween PopIn(Node& content, float duration, bool realTime) {
    content.SetLocalScale(Vec3(0));
    Tween pop = NodeTweens::Scale(content, 1.0f, duration);
    pop.SetEase(Ease::OutBack).SetUpdate(realTime);
    return pop;
}

}  // namespace dinosim
