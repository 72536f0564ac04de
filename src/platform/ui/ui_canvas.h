#pragma once
// The root of a UI tree: everything under its node is laid out inside the canvas's screen
// rectangle and painted by the UISystem. Canvases are painted in ascending `sortOrder` (ties
// in the order they were enabled), so a higher order lies on top and gets the pointer first.
// A canvas nested under another canvas is part of the outer tree (its sort order is unused).

#include "platform/core/component.h"
#include "platform/math/types.h"

namespace dinosim {

class UICanvas : public Component {
  public:
    int sortOrder = 0;
    // Pixels of the canvas; (0, 0) follows the GUI's screen size (1280 × 720 with no GUI).
    Vec2 screenSize{0, 0};

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace dinosim
