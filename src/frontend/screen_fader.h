#pragma once
// The full-screen overlay that hides a screen switch: FadeOut turns it opaque, FadeIn clears it
// again, both in real time (a frozen game still fades). One for the whole run; a later copy
// destroys itself. While it is not clear it catches the pointer, so nothing is pressed through
// a fade.
//
// `canvasGroup` is the overlay's UI group. Left unset, the fader builds its own: a black image
// over the whole screen on a canvas above every other.

#include "events/singelton.h"
#include "platform/core/ref.h"
#include "platform/tween/ease.h"

namespace dinosim {

class UIGroup;

class ScreenFader : public Singelton<ScreenFader> {
  public:
    static constexpr int kOverlaySortOrder = 1000;

    Ref<UIGroup> canvasGroup;
    float fadeOutDuration = 0.25f;
    float fadeInDuration = 0.4f;
    Ease fadeEase = Ease::OutQuint;

    float FadeOutDuration() const { return fadeOutDuration; }
    float FadeInDuration() const { return fadeInDuration; }

    void FadeOut();  // to opaque over fadeOutDuration, with fadeEase
    void FadeIn();   // to clear over fadeInDuration, easing in (sine)
    // The overlay's alpha now (0 without an overlay).
    float Opacity() const;

  protected:
    void OnSingletonAwake() override;

  private:
    void FadeTo(float alpha, float duration, Ease ease);
};

}  // namespace dinosim
