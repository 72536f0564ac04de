#pragma once
// The game's named input axes. "Horizontal" and "Vertical" are keyboard-style axes in [-1, 1]
// (keys, a stick, a virtual stick); "Mouse X" and "Mouse Y" are pointer motion, unbounded.

#include <cstdint>
#include <optional>
#include <string_view>

namespace dinosim {

enum class InputAxis : std::uint8_t { Horizontal, Vertical, MouseX, MouseY };

inline constexpr int kInputAxisCount = 4;

// "Horizontal", "Vertical", "Mouse X", "Mouse Y".
std::string_view InputAxisName(InputAxis axis);

// The axis with exactly this name (names are case-sensitive, as game code writes them).
std::optional<InputAxis> InputAxisFromName(std::string_view name);

// Keyboard-style axes hold values in [-1, 1].
constexpr bool IsKeyboardAxis(InputAxis axis) {
    return axis == InputAxis::Horizontal || axis == InputAxis::Vertical;
}

}  // namespace dinosim
