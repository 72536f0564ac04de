/*
 * Turns anchors, pivot and size delta into a pixel rectangle, and offers two setters that fill
 * those fields for common placements.
 */
#include "platform/ui/rect_transform.h"

namespace dinosim {

GuiRect RectTransform::Compute(const GuiRect& parent) const {
    const Vec2 origin = parent.position();
    const Vec2 parentSize = parent.size();
    const Vec2 anchorLow = origin + parentSize * anchorMin;
    const Vec2 anchorHigh = origin + parentSize * anchorMax;
    const Vec2 size = (anchorHigh - anchorLow) + sizeDelta;
    const Vec2 pivotPoint = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    const Vec2 topLeft = pivotPoint - size * pivot;
    return {topLeft.x, topLeft.y, size.x, size.y};
}

void RectTransform::SetStretch(Vec2 insetMin, Vec2 insetMax) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // Insets of 10 and 30 in a parent 1000 wide give a size delta of -40 and a position of -10, so
    // the box spans 10 to 970.
    sizeDelta = -(insetMin + insetMax);
    anchoredPosition = (insetMin - insetMax) * 0.5f;
}

void RectTransform::SetAnchored(Vec2 anchor, Vec2 size, Vec2 offset) {
    anchorMin = anchor;
    anchorMax = anchor;
    pivot = anchor;
    sizeDelta = size;
    anchoredPosition = offset;
}

}  // namespace dinosim
