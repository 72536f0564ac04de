#pragma once
// A check box: a click flips `isOn` and fires `onValueChanged(isOn)`. The optional `checkmark`
// image is shown only while on.

#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_selectable.h"

namespace dinosim {

class UIToggle : public UISelectable {
  public:
    Event<bool> onValueChanged;
    Ref<UIImage> checkmark;

    bool isOn() const { return isOn_; }
    // Fires onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnClick() override { SetIsOn(!isOn_); }

  private:
    void ShowCheckmark();
    bool isOn_ = false;
};

}  // namespace dinosim
