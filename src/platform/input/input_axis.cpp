/*
 * Converts between axis values and the names game code uses, both ways through one table.
 */
#include "platform/input/input_axis.h"

#include <array>

namespace dinosim {

namespace {

// The order must match the InputAxis enumerators, since the position in this table is the axis
// value: index 2 is MouseX, "Mouse X".
constexpr std::array<std::string_view, kInputAxisCount> kAxisNames{"Horizontal", "Vertical",
                                                                   "Mouse X", "Mouse Y"};

}  // namespace

std::string_view InputAxisName(InputAxis axis) {
    const auto index = static_cast<std::size_t>(axis);
    return index < kAxisNames.size() ? kAxisNames[index] : std::string_view("?");
}

std::optional<InputAxis> InputAxisFromName(std::string_view name) {
    for (std::size_t i = 0; i < kAxisNames.size(); ++i) {
        if (kAxisNames[i] == name) return static_cast<InputAxis>(i);
    }
    return std::nullopt;
}

}  // namespace dinosim
