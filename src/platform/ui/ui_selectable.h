#pragma once
// The base of everything the pointer works (buttons, toggles, sliders, scroll views). The
// UISystem routes pointer events to the nearest selectable at or above the element under the
// pointer; `interactable` off (here or in a UIGroup above) makes it ignore them while still
// catching the pointer, and paints it in `disabledColor`.
//
// The tint (normal, highlighted while hovered, pressed while held, disabled) multiplies the
// colour of the UIImage on the same node.

#include "platform/core/component.h"
#include "platform/gui/gui_rect.h"
#include "platform/math/types.h"

namespace dinosim {

class UISelectable : public Component {
  public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable here and in every group above, as of the last UI pass.
    bool IsInteractable() const { return interactable && enabled() && groupsAllow_; }
    State state() const;
    Color tint() const;

    // Pointer events, called by the UISystem with screen pixels; `rect` is this element's
    // screen rectangle.
    virtual void OnPointerDown(Vec2 /*point*/, const GuiRect& /*rect*/) {}
    virtual void OnDrag(Vec2 /*point*/, Vec2 /*delta*/, const GuiRect& /*rect*/) {}
    // Pressed and released over this element without a drag in between.
    virtual void OnClick() {}
    // True when a press here drags this element (slider) rather than a scroll view above it.
    virtual bool DragsItself() const { return false; }

  private:
    friend class UISystem;
    bool groupsAllow_ = true;
    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace dinosim
