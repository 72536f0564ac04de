#pragma once
// Where a UI element sits: a pixel rectangle placed relative to its parent's rectangle.
// GUI pixels throughout: origin top left, y down (as GuiRect), so anchor (0, 0) is the parent's
// top-left corner and (1, 1) its bottom-right one.
//
// The anchors mark a rectangle inside the parent, as fractions of it. The element's size is
// the anchors' span plus `sizeDelta`; its `pivot` (a fraction of its own size) sits at the
// point `anchoredPosition` pixels away from the anchors' pivot point. So anchors (0.5, 0.5)
// with a size delta of (200, 50) is a 200 × 50 box centred in the parent, and anchors (0, 0)
// to (1, 1) with a zero size delta fills the parent. The node's local scale (x, y) scales the
// element and its children about the pivot (punches, pops).
//
// A UI node without a RectTransform fills its parent's rectangle.

#include "platform/core/component.h"
#include "platform/gui/gui_rect.h"
#include "platform/math/types.h"

namespace dinosim {

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // The rectangle in the parent's space, for a parent rectangle `parent`.
    GuiRect Compute(const GuiRect& parent) const;

    // Shorthands for the usual placements.
    // Fills the parent, inset by `insetMin` at the top left and `insetMax` at the bottom right.
    void SetStretch(Vec2 insetMin = {0, 0}, Vec2 insetMax = {0, 0});
    // A fixed-size box whose pivot sits at `offset` from the anchor point `anchor`, with the
    // pivot at the same fraction of the box (corner anchors give corner boxes).
    void SetAnchored(Vec2 anchor, Vec2 size, Vec2 offset = {0, 0});
};

}  // namespace dinosim
