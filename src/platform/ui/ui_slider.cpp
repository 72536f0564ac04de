/*
 * Keeps a value within a range and mirrors it in the fill image and the handle. Pointer input,
 * range changes and rounding all end in SetValueWithoutNotify, which constrains the value and then
 * updates the visuals.
 */
#include "platform/ui/ui_slider.h"

#include <algorithm>
#include <cmath>

namespace dinosim {

void UISlider::SetRange(float min, float max) {
    if (!std::isfinite(min) || !std::isfinite(max)) return;
    min_ = std::min(min, max);
    max_ = std::max(min, max);
    SetValue(value_);
}

void UISlider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    SetValue(value_);
}

float UISlider::normalizedValue() const {
    // An empty range would divide by zero, so it counts as 0.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

float UISlider::Constrain(float value) const {
    if (!std::isfinite(value)) return value_;
    float v = std::clamp(value, min_, max_);
    // Rounding can leave the range: with 0.5 to 3.5, a value of 3.5 rounds to 4 and is brought
    // back to 3.
    if (wholeNumbers_) v = std::clamp(std::round(v), std::ceil(min_), std::floor(max_));
    return v;
}

void UISlider::SetValue(float value) {
    const float before = value_;
    SetValueWithoutNotify(value);
    // Compared after constraining, so dragging on past an end does not notify again.
    if (value_ != before) onValueChanged.Invoke(value_);
}

void UISlider::SetValueWithoutNotify(float value) {
    value_ = Constrain(value);
    ShowValue();
}

void UISlider::SetFromPointer(Vec2 point, const GuiRect& rect) {
    if (rect.width <= 0) return;
    SetNormalizedValue(std::clamp((point.x - rect.x) / rect.width, 0.0f, 1.0f));
}

void UISlider::ShowValue() {
    const float t = normalizedValue();
    if (UIImage* image = fill.Get()) image->SetFillAmount(t);
    if (RectTransform* h = handle.Get()) {
        h->anchorMin.x = t;
        h->anchorMax.x = t;
    }
}

}  // namespace dinosim
