#pragma once
// A button: `onClick` fires when the pointer is pressed and released over it while it is
// interactable.
//
//   button.onClick.Subscribe([this] { OpenShop(); });

#include "platform/core/event.h"
#include "platform/ui/ui_selectable.h"

namespace dinosim {

class UIButton : public UISelectable {
  public:
    Event<> onClick;

    void OnClick() override { onClick.Invoke(); }
};

}  // namespace dinosim
