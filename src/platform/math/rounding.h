#pragma once
// Rounding to whole numbers. Halves round to the even neighbour (banker's rounding), as the
// game's formulas expect: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> 0. This does not depend on the
// floating-point rounding mode. The *ToInt forms saturate at the int range and give 0 for NaN,
// instead of the undefined behaviour of a plain cast.

#include <climits>
#include <cmath>

namespace dinosim {

inline float RoundHalfEven(float f) {
    float rounded = std::round(f);  // halves away from zero
    if (std::fabs(f - std::trunc(f)) == 0.5f) rounded = 2.0f * std::round(f * 0.5f);
    return rounded + 0.0f;  // -0 becomes +0
}

// A whole-valued float to int, saturating; NaN gives 0.
inline int SaturatingToInt(float whole) {
    if (std::isnan(whole)) return 0;
    if (whole >= 2147483648.0f) return INT_MAX;
    if (whole <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(whole);
}

inline int RoundToInt(float f) {
    return SaturatingToInt(RoundHalfEven(f));
}
inline int FloorToInt(float f) {
    return SaturatingToInt(std::floor(f));
}
inline int CeilToInt(float f) {
    return SaturatingToInt(std::ceil(f));
}

}  // namespace dinosim
