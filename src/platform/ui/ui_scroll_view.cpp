/*
 * Holds a scroll position inside limits set by the layout; wheel, drag and direct calls all go
 * through SetScrollPosition, which notifies only on a real change.
 */
#include "platform/ui/ui_scroll_view.h"

#include <algorithm>
#include <cmath>

namespace dinosim {

Vec2 UIScrollView::Clamp(Vec2 position) const {
    Vec2 p = position;
    // A NaN would pass through std::clamp, so a non-finite axis keeps its present position.
    if (!std::isfinite(p.x)) p.x = scroll_.x;
    if (!std::isfinite(p.y)) p.y = scroll_.y;
    p.x = horizontal ? std::clamp(p.x, 0.0f, maxScroll_.x) : 0.0f;
    p.y = vertical ? std::clamp(p.y, 0.0f, maxScroll_.y) : 0.0f;
    return p;
}

void UIScrollView::SetScrollPosition(Vec2 position) {
    const Vec2 next = Clamp(position);
    if (next == scroll_) return;
    scroll_ = next;
    onValueChanged.Invoke(scroll_);
}

void UIScrollView::OnScroll(Vec2 wheel) {
    // The wheel's x is "scroll right" on most mice; its y is "scroll up".
    SetScrollPosition(scroll_ + Vec2(wheel.x, -wheel.y) * scrollSensitivity);
}

void UIScrollView::SetExtents(Vec2 contentSize, Vec2 viewSize) {
    maxScroll_ = glm::max(contentSize - viewSize, Vec2(0));
    // Shrinking limits can move the position: at 280, a new limit of 150 pulls it to 150 and
    // notifies.
    SetScrollPosition(scroll_);
}

}  // namespace dinosim
