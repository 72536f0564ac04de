#pragma once
// A scrolled, clipped view over a larger `content` rectangle (a child of this node). The
// scroll position is in pixels from the content's top-left: (0, 0) shows its top left, and it
// is clamped to [0, content size − view size] on the scrolled axes (0 where the content fits).
// The mouse wheel scrolls by `scrollSensitivity` pixels a notch; dragging inside the view
// (also from a button in it) moves the content with the pointer. Children are painted and hit
// only inside the view's rectangle. `onBeginDrag` and `onEndDrag` frame a drag of the content
// (carousels snap to a page when it ends).

#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_selectable.h"

namespace dinosim {

class UIScrollView : public UISelectable {
  public:
    Ref<RectTransform> content;
    bool horizontal = false;
    bool vertical = true;
    float scrollSensitivity = 20;
    Event<Vec2> onValueChanged;
    Event<> onBeginDrag;
    Event<> onEndDrag;

    Vec2 scrollPosition() const { return scroll_; }
    // Clamped with the sizes of the last layout; fires onValueChanged when it moves.
    void SetScrollPosition(Vec2 position);
    Vec2 maxScroll() const { return maxScroll_; }
    bool dragging() const { return dragging_; }

    void OnDrag(Vec2, Vec2 delta, const GuiRect&) override { SetScrollPosition(scroll_ - delta); }
    // Wheel notches: positive y scrolls up (towards the top of the content).
    void OnScroll(Vec2 wheel);

  private:
    friend class UISystem;
    // Called by the layout with the content's and the view's sizes.
    void SetExtents(Vec2 contentSize, Vec2 viewSize);
    void BeginDrag() {
        dragging_ = true;
        onBeginDrag.Invoke();
    }
    void EndDrag() {
        dragging_ = false;
        onEndDrag.Invoke();
    }
    Vec2 Clamp(Vec2 position) const;

    Vec2 scroll_{0, 0};
    Vec2 maxScroll_{0, 0};
    bool dragging_ = false;
};

}  // namespace dinosim
