/*
 * Works out the state from the flags on each call and picks the tint from it. Disabled wins over
 * pressed, and pressed over hovered, so a held button keeps its pressed colour.
 */
#include "platform/ui/ui_selectable.h"

namespace dinosim {

UISelectable::State UISelectable::state() const {
    if (!IsInteractable()) return State::Disabled;
    if (pressed_) return State::Pressed;
    if (hovered_) return State::Highlighted;
    return State::Normal;
}

Color UISelectable::tint() const {
    switch (state()) {
        case State::Disabled:
            return disabledColor;
        case State::Pressed:
            return pressedColor;
        case State::Highlighted:
            return highlightedColor;
        case State::Normal:
            break;
    }
    return normalColor;
}

}  // namespace dinosim
