/*
 * Fades a UI group's alpha with a single tween that both directions share. FadeTo kills the
 * running tween by its id before starting another, so two fades never write the same alpha at
 * once.
 */
#include "frontend/screen_fader.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"

namespace dinosim {

namespace {
constexpr const char* kFadeTweenId = "ScreenFader";
}

void ScreenFader::OnSingletonAwake() {
    if (!canvasGroup) {
        Node& overlay = GetNode().CreateChild("Overlay");
        overlay.AddComponent<UICanvas>().sortOrder = kOverlaySortOrder;
        overlay.AddComponent<UIImage>().color = {0, 0, 0, 1};
        canvasGroup = &overlay.AddComponent<UIGroup>();
    }
    // A group supplied from outside is also reset to clear, whatever alpha it came with.
    canvasGroup->alpha = 0;
    canvasGroup->blocksRaycasts = false;
}

float ScreenFader::Opacity() const {
    const UIGroup* group = canvasGroup.Get();
    return group ? group->alpha : 0;
}

void ScreenFader::FadeOut() {
    FadeTo(1, fadeOutDuration, fadeEase);
}

void ScreenFader::FadeIn() {
    FadeTo(0, fadeInDuration, Ease::InSine);
}

void ScreenFader::FadeTo(float alpha, float duration, Ease ease) {
    TweenManager& tweens = Engine::Current().tweens();
    tweens.Kill(kFadeTweenId);
    UIGroup* group = canvasGroup.Get();
    if (!group) return;
    // The lambdas hold a Ref instead of the raw pointer, so the link can tell when the group is
    // gone.
    Ref<UIGroup> target = group;
    // Blocks the pointer before the tween's first step; the setter below releases it once alpha
    // reaches 0.
    group->blocksRaycasts = true;
    tweens
        .To<float>([target] { return target->alpha; },
                   [target](const float& a) {
                       target->alpha = a;
                       target->blocksRaycasts = a > 0;
                   },
                   alpha, duration)
        .SetEase(ease)
        .SetUpdate(true)
        .SetId(kFadeTweenId)
        .SetLink([target] { return static_cast<bool>(target); });
}

}  // namespace dinosim
