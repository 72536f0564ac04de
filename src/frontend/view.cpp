/*
 * Shows and hides a screen through its UI group, now or after a delay. Show and Hide both go
 * through Schedule, which keeps at most one pending switch and ends in ShowView or HideView. Init
 * must come first, as those two do nothing until it has set the group.
 */
#include "frontend/view.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/ui/ui_group.h"

namespace dinosim {

void View::Init() {
    if (isInit) return;
    UIGroup* group = GetNode().GetComponent<UIGroup>();
    if (!group) group = &GetNode().AddComponent<UIGroup>();
    cg = group;
    group->interactable = interactable;
    group->blocksRaycasts = blockRaycasts;
    group->ignoreParentGroups = ignoreParentGroups;
    // Runs HideView at once, so cg must already be set, and listeners get onHide before onInit.
    Hide(0);
    isInit = true;
    onInit.Invoke();
}

void View::Show(float delay) {
    const std::string message = viewID + " View Show Called";
    if (debug) Log::Info(message);
    Schedule(&View::ShowView, delay);
}

void View::Hide(float delay) {
    const std::string message = viewID + " View Hide Called";
    if (debug) Log::Info(message);
    Schedule(&View::HideView, delay);
}

void View::Schedule(void (View::*what)(), float delay) {
    if (pending_ != 0) {
        CancelInvoke(pending_);
        pending_ = 0;
    }
    if (delay == 0) {
        (this->*what)();
        return;
    }
    pending_ = Invoke(
        [this, what] {
            // Cleared before the call, so that a listener which schedules another switch keeps its
            // new id.
            pending_ = 0;
            (this->*what)();
        },
        delay);
}

void View::ShowView() {
    UIGroup* group = cg.Get();
    if (!group) return;
    // The flags are read anew on each show, so changes made while hidden take effect here.
    group->alpha = 1;
    group->interactable = interactable;
    group->blocksRaycasts = blockRaycasts;
    group->ignoreParentGroups = ignoreParentGroups;
    onShow.Invoke();
}

void View::HideView() {
    UIGroup* group = cg.Get();
    if (!group) return;
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    group->ignoreParentGroups = false;
    onHide.Invoke();
}

bool View::IsShown() const {
    const UIGroup* group = cg.Get();
    return group && group->alpha > 0;
}

}  // namespace dinosim
