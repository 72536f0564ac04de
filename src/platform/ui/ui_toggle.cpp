/*
 * Both setters store the new state before showing or hiding the checkmark, and SetIsOn notifies
 * listeners only after that.
 */
#include "platform/ui/ui_toggle.h"

namespace dinosim {

void UIToggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn_);
}

void UIToggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowCheckmark();
}

void UIToggle::ShowCheckmark() {
    if (UIImage* mark = checkmark.Get()) mark->SetEnabled(isOn_);
}

}  // namespace dinosim
