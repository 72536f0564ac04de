#pragma once
// The views of one scene: which one is current, the back stack, and switching at once or
// through the screen fader. One per scene that has screens; the last one created is the one
// the static operations act on. Every view on the manager's node and its active descendants is
// collected at creation, initialised and hidden at start; then the starting view is shown.
//
// The top-bar view is not a screen: it is shown or hidden with each switch according to the
// new view's `showTopBar`, and showing it directly leaves the current view and the stack alone.
//
// Switching:
//   Show(view, remember, delay)     at once; `delay` seconds of game time before it appears
//   ShowWithTransition(view, rem.)  fade out, switch, fade in, in real time (0.65 s with the
//                                   fader's defaults); requested while one runs: ignored
//   ShowLast(delay), ShowLastWithTransition()   back to the view under the top of the stack
// A faded back asked for while a fade runs is ignored whole and keeps its stack entry, so a
// double tap on "back" never loses a step of the history.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace dinosim {

class View;

class ViewManager : public Component {
  public:
    Ref<View> _topBarView;    // may be absent
    Ref<View> _startingView;  // may be absent

    static ViewManager* Instance() { return _instance.Get(); }

    static void Show(View* view, bool remember, float fadeTime);
    static void ShowWithTransition(View* view, bool remember);
    static void ShowLast(float fadeTime);
    static void ShowLastWithTransition();

    View* CurrentView() const { return _currentView.Get(); }
    // Bottom first.
    const std::vector<Ref<View>>& ViewsStack() const { return _viewsStack; }
    const std::vector<Ref<View>>& Views() const { return _views; }
    bool isTransitionRunning = false;

    void UpdateTopBarVisibility(View& targetView);

    void Awake() override;
    void Start() override;
    // A fade cut short by deactivation must not block every later one.
    void OnDisable() override { isTransitionRunning = false; }

  private:
    void ShowNow(View& view, bool remember, float fadeTime);
    void StartTransition(View& view, bool remember);
    Routine ShowViewRoutine(Ref<View> view, bool remember);
    void Push(View& view);

    static inline Ref<ViewManager> _instance;
    std::vector<Ref<View>> _views;
    Ref<View> _currentView;
    std::vector<Ref<View>> _viewsStack;
};

}  // namespace dinosim
