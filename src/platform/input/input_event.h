#pragma once
// What a backend reports to the InputSystem: key transitions, axis values and focus changes, in
// the order they happened. The InputSystem applies them once per frame in BeginFrame.

#include <vector>

#include "platform/input/input_axis.h"
#include "platform/input/key_code.h"

namespace dinosim {

struct InputEvent {
    enum class Type : std::uint8_t {
        KeyDown,    // `key` went down (a repeat while held is ignored)
        KeyUp,      // `key` went up
        AxisValue,  // `axis` holds `value` until the next AxisValue (sticks, scripts)
        AxisDelta,  // `value` adds to `axis` for this frame only (mouse motion)
        Focus,      // the game gained (`focused`) or lost focus
    };

    Type type = Type::KeyDown;
    KeyCode key = KeyCode::None;
    InputAxis axis = InputAxis::Horizontal;
    float value = 0.0f;
    bool focused = true;

    static InputEvent Down(KeyCode key) { return {Type::KeyDown, key}; }
    static InputEvent Up(KeyCode key) { return {Type::KeyUp, key}; }
    static InputEvent Axis(InputAxis axis, float value) {
        return {Type::AxisValue, KeyCode::None, axis, value};
    }
    static InputEvent AxisDelta(InputAxis axis, float delta) {
        return {Type::AxisDelta, KeyCode::None, axis, delta};
    }
    static InputEvent Focus(bool focused) {
        return {Type::Focus, KeyCode::None, InputAxis::Horizontal, 0.0f, focused};
    }

    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

using InputEvents = std::vector<InputEvent>;

}  // namespace dinosim
