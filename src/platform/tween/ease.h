#pragma once
// Easing curves for tweens: the Penner set. Each maps a progress t in [0, 1] to an eased
// progress with Evaluate(e, 0) == 0 and Evaluate(e, 1) == 1 exactly; Back and Elastic overshoot
// in between, t outside [0, 1] is clamped. Tweens default to OutQuad and sequences to Linear
// (see TweenManager::SetDefaultEase).

namespace dinosim {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

float Evaluate(Ease ease, float t);
// The same curve in double precision, for timelines (sequences) where float rounding of the
// eased position would move callbacks by microseconds on long sequences.
double EvaluatePrecise(Ease ease, double t);

// "OutQuad" etc.; for logs and test names.
const char* EaseName(Ease ease);

}  // namespace dinosim
