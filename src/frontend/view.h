#pragma once
// One screen or popup of the game (menus, popups, the top bar, the in-game screens): the
// component on the screen's root UI node that makes it visible or invisible and tells the
// screen's own controller when that happens.
//
// Views are never deactivated or destroyed to hide them: hiding sets their UI group's alpha to
// 0 and turns its input off, so the node stays alive and its controller keeps its listeners.
// A controller sits beside its View on the same node, fetches it at creation into `_view`,
// subscribes its OnViewInit / OnViewShow / OnViewHide to `onInit` / `onShow` / `onHide`, and
// navigates through the ViewManager with references to the target views.
//
// A delayed Show or Hide waits in game time (it does not fire while the time scale is 0). A
// newer Show or Hide of the same view replaces a delayed one still waiting, so a view hidden in
// the meantime never pops up later over the view that replaced it.

#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_group.h"

namespace dinosim {

class View : public Component {
  public:
    Event<> onInit;  // once, at the end of Init
    Event<> onShow;  // each time the view becomes visible
    Event<> onHide;  // each time it is hidden

    bool isInit = false;
    bool debug = false;  // Show and Hide say so on the log
    bool showTopBar = true;
    std::string viewID;
    // Applied to the UI group when the view is shown.
    bool interactable = true;
    bool blockRaycasts = true;
    bool ignoreParentGroups = true;

    // Prepares the view once: finds (or adds) its UI group, applies the flags, hides it, then
    // raises onInit.
    virtual void Init();
    // Visible after `delay` seconds of game time (at once for 0).
    virtual void Show(float delay);
    virtual void Hide(float delay);
    void ShowView();
    void HideView();

    // Visible now: alpha 1 (as of the last ShowView / HideView).
    bool IsShown() const;
    UIGroup* group() const { return cg.Get(); }

  protected:
    Ref<UIGroup> cg;

  private:
    void Schedule(void (View::*what)(), float delay);
    RoutineId pending_ = 0;
};

}  // namespace dinosim
