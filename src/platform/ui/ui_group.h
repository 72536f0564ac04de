#pragma once
// Groups with alpha: everything under this node is faded by `alpha` (multiplied with the
// groups above it), responds to the pointer only while `interactable` (here and above), and
// catches the pointer at all only while `blocksRaycasts` — a fading-out panel with
// blocksRaycasts off lets clicks through to what lies under it. With `ignoreParentGroups` the
// groups above do not count: this group's own values start afresh (a popup stays visible and
// usable under a faded parent).

#include "platform/core/component.h"

namespace dinosim {

class UIGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace dinosim
