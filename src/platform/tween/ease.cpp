/*
 * Maps a progress value to an eased one. EvaluatePrecise settles both ends itself and hands what
 * lies strictly between 0 and 1 to one formula per enum value; the power and bounce curves share
 * the helpers above it. Evaluate runs the same code and narrows only the result to float. EaseName
 * is separate and relies on its table following the order of the enum.
 */
#include "platform/tween/ease.h"

#include <cmath>
#include <numbers>

namespace dinosim {

namespace {

using std::numbers::pi;
constexpr double kBack = 1.70158;               // Penner's overshoot: 10% past the target
constexpr double kBackInOut = kBack * 1.525;    // the same overshoot on each half
// The curves multiply this by 10 * t, so one full swing takes 3 / 10 of the progress.
constexpr double kElastic = 2 * pi / 3;         // period 0.3
// This one is multiplied by 20 * t: a swing takes 0.225 of the whole curve, 0.45 of the half it
// plays in.
constexpr double kElasticInOut = 2 * pi / 4.5;  // period 0.45

// Four parabolas of equal curvature that meet at height 1: at t = 1 / d the first gives 7.5625 /
// 2.75² = 1.
double OutBounce(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        // Centres t on this arc's lowest point. For t = 0.5, t becomes about -0.045 and the result
        // is 0.765625.
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// The In/Out/InOut forms of a power curve.
double InPow(double t, int p) {
    return std::pow(t, p);
}
double OutPow(double t, int p) {
    return 1 - std::pow(1 - t, p);
}
// Two half-size copies joined at 0.5. The factor 2^(p-1) makes the first one arrive there: for p =
// 3, 4 * 0.5³ = 0.5.
double InOutPow(double t, int p) {
    return t < 0.5 ? std::pow(2, p - 1) * std::pow(t, p) : 1 - std::pow(-2 * t + 2, p) / 2;
}

}  // namespace

double EvaluatePrecise(Ease ease, double t) {
    if (!(t > 0)) return 0;  // also catches NaN
    // Some formulas miss the ends, so these are returned directly: InExpo at 0 would give 2^-10,
    // and OutExpo at 1 would stop at 1 - 2^-10.
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * pi / 2);
        case Ease::OutSine:
            return std::sin(t * pi / 2);
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1) / 2;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            return std::pow(2, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                           : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InBack:
            // Dips below 0 first: t = 0.5 gives about -0.088.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack:
            return 1 + (kBack + 1) * std::pow(t - 1, 3) + kBack * std::pow(t - 1, 2);
        case Ease::InOutBack:
            return t < 0.5
                       ? (std::pow(2 * t, 2) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                       : (std::pow(2 * t - 2, 2) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) +
                          2) /
                             2;
        case Ease::InElastic:
            // The 10.75 sets the phase so that the sine is -1 at t = 1 and the curve arrives at 1.
            return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * kElastic);
        case Ease::OutElastic:
            return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * kElastic) + 1;
        case Ease::InOutElastic:
            return t < 0.5
                       ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * kElasticInOut)) /
                             2
                       : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * kElasticInOut)) /
                                 2 +
                             1;
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value outside the enum, which then acts as Linear.
    return t;
}

float Evaluate(Ease ease, float t) {
    return static_cast<float>(EvaluatePrecise(ease, t));
}

const char* EaseName(Ease ease) {
    // Indexed by the enum's value, so a new ease needs its name at the same position here.
    static constexpr const char* kNames[kEaseCount] = {
        "Linear",     "InSine",    "OutSine",    "InOutSine",    "InQuad",   "OutQuad",
        "InOutQuad",  "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",  "OutQuart",
        "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",   "OutExpo",
        "InOutExpo",  "InCirc",    "OutCirc",    "InOutCirc",    "InBack",   "OutBack",
        "InOutBack",  "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
        "InOutBounce"};
    const int index = static_cast<int>(ease);
    return index >= 0 && index < kEaseCount ? kNames[index] : "Unknown";
}

}  // namespace dinosim
