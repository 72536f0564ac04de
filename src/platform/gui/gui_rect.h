#pragma once
// A rectangle in GUI pixels: origin at the top left of the screen, y growing downwards.

#include "platform/math/types.h"

namespace dinosim {

struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;

    bool Contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    Vec2 position() const { return {x, y}; }
    Vec2 size() const { return {width, height}; }
    GuiRect Offset(Vec2 by) const { return {x + by.x, y + by.y, width, height}; }
};

}  // namespace dinosim
