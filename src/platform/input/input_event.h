#pragma once
// What a backend reports to the InputSystem: key transitions, axis values and focus changes, in
// the order they happened. The InputSystem applies them once per frame in BeginFrame.

#include <vector>

#include "platform/input/input_axis.h"
#include "platform/input/key_code.h"
#include "platform/math/types.h"

namespace dinosim {

struct InputEvent {
    enum class Type : std::uint8_t {
        KeyDown,    // `key` went down (a repeat while held is ignored)
        KeyUp,      // `key` went up
        AxisValue,  // `axis` holds `value` until the next AxisValue (sticks, scripts)
        AxisDelta,  // `value` adds to `axis` for this frame only (mouse motion)
        Focus,      // the game gained (`focused`) or lost focus
        // A finger of the touch screen (`finger` its id) landed, moved or lifted at `position`
        // (normalised: x 0..1 left to right, y 0..1 top to bottom). The registry hands these
        // to the backends that read fingers (the on-screen controls).
        FingerDown,
        FingerMove,
        FingerUp,
    };

    Type type = Type::KeyDown;
    KeyCode key = KeyCode::None;
    InputAxis axis = InputAxis::Horizontal;
    float value = 0.0f;
    bool focused = true;
    int finger = 0;
    Vec2 position{0};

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
    static InputEvent Finger(Type type, int finger, Vec2 position) {
        return {type, KeyCode::None, InputAxis::Horizontal, 0.0f, true, finger, position};
    }
    bool IsFinger() const {
        return type == Type::FingerDown || type == Type::FingerMove || type == Type::FingerUp;
    }

    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

using InputEvents = std::vector<InputEvent>;

}  // namespace dinosim
