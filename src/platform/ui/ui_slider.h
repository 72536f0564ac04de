#pragma once
// A horizontal slider from `minValue` (left) to `maxValue` (right). Pressing or dragging sets
// the value from the pointer's position across the slider's rectangle. The value is always
// clamped to the range, and rounded with `wholeNumbers`; `onValueChanged` fires when it changes.
// The optional `fill` image shows the normalized value as its fill amount and the optional
// `handle` is moved along by its anchors.

#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_selectable.h"

namespace dinosim {

class UISlider : public UISelectable {
  public:
    Event<float> onValueChanged;
    Ref<UIImage> fill;
    Ref<RectTransform> handle;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    // A reversed range is put in order. The value is re-clamped (and may notify).
    void SetRange(float min, float max);
    void SetWholeNumbers(bool whole);

    float value() const { return value_; }
    float normalizedValue() const;
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * t); }

    void OnPointerDown(Vec2 point, const GuiRect& rect) override { SetFromPointer(point, rect); }
    void OnDrag(Vec2 point, Vec2, const GuiRect& rect) override { SetFromPointer(point, rect); }
    bool DragsItself() const override { return true; }

  private:
    float Constrain(float value) const;
    void SetFromPointer(Vec2 point, const GuiRect& rect);
    void ShowValue();

    float min_ = 0;
    float max_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace dinosim
