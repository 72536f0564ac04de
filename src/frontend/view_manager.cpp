/*
 * Switches between the views of a scene and keeps the history for going back. Awake collects the
 * views and Start initialises them before the first one is shown. The static calls act on the
 * current instance and end in ShowNow, or in ShowViewRoutine when a fade is wanted. Both hide the
 * old view, adjust the top bar, show the new view and then record it as current.
 */
#include "frontend/view_manager.h"

#include "frontend/screen_fader.h"
#include "frontend/view.h"
#include "platform/core/node.h"
#include "platform/tween/node_tweens.h"

namespace dinosim {

namespace {
constexpr float kIncomingScale = 0.98f;
}

void ViewManager::Awake() {
    _instance = this;
    std::vector<View*> found;
    GetNode().GetComponentsInChildren(found);
    _views.assign(found.begin(), found.end());
    isTransitionRunning = false;
}

void ViewManager::Start() {
    for (const Ref<View>& ref : _views) {
        if (View* view = ref.Get()) {
            view->Init();
            // Init hides a view only the first time; this call also covers one that was
            // initialised earlier.
            view->Hide(0);
        }
    }
    if (View* start = _startingView.Get()) ShowNow(*start, true, 0);
}

void ViewManager::Show(View* view, bool remember, float fadeTime) {
    if (ViewManager* manager = Instance(); manager && view)
        manager->ShowNow(*view, remember, fadeTime);
}

void ViewManager::ShowWithTransition(View* view, bool remember) {
    if (ViewManager* manager = Instance(); manager && view)
        manager->StartTransition(*view, remember);
}

void ViewManager::ShowLast(float fadeTime) {
    ViewManager* manager = Instance();
    if (!manager) return;
    // Entries whose view no longer exists are dropped until a live one turns up. Remember is
    // false, so going back does not push the view being left.
    while (!manager->_viewsStack.empty()) {
        Ref<View> last = manager->_viewsStack.back();
        manager->_viewsStack.pop_back();
        if (View* view = last.Get()) {
            manager->ShowNow(*view, false, fadeTime);
            return;
        }
    }
}

void ViewManager::ShowLastWithTransition() {
    ViewManager* manager = Instance();
    // Must come before the pop: StartTransition refuses during a fade too, but by then the entry
    // would be gone from the stack.
    if (!manager || manager->isTransitionRunning) return;
    while (!manager->_viewsStack.empty()) {
        Ref<View> last = manager->_viewsStack.back();
        manager->_viewsStack.pop_back();
        if (View* view = last.Get()) {
            manager->StartTransition(*view, false);
            return;
        }
    }
}

void ViewManager::Push(View& view) {
    _viewsStack.emplace_back(&view);
}

void ViewManager::ShowNow(View& view, bool remember, float fadeTime) {
    if (_currentView == &view) return;
    // The top bar is shown on its own, without hiding the current view or touching the stack.
    if (_topBarView == &view) {
        view.Show(fadeTime);
        return;
    }
    if (View* current = _currentView.Get()) {
        if (remember) Push(*current);
        current->Hide(0);
    }
    UpdateTopBarVisibility(view);
    view.Show(fadeTime);
    _currentView = &view;
}

void ViewManager::UpdateTopBarVisibility(View& targetView) {
    View* topBar = _topBarView.Get();
    if (!topBar) return;
    if (targetView.showTopBar) {
        topBar->Show(0);
    } else {
        topBar->Hide(0);
    }
}

void ViewManager::StartTransition(View& view, bool remember) {
    if (isTransitionRunning) return;
    StartRoutine(ShowViewRoutine(Ref<View>(&view), remember));
}

// Holds the target as a Ref because the view may be destroyed during the wait. In that case the
// current view stays and the fade in still runs, so the screen does not remain covered.
Routine ViewManager::ShowViewRoutine(Ref<View> target, bool remember) {
    isTransitionRunning = true;
    ScreenFader* fader = ScreenFader::Instance();
    fader->FadeOut();
    co_await WaitSecondsRealtime{fader->FadeOutDuration()};

    if (View* view = target.Get()) {
        if (View* current = _currentView.Get()) {
            if (remember) Push(*current);
            current->Hide(0);
        }
        UpdateTopBarVisibility(*view);
        Node& node = view->GetNode();
        // The new view starts at 0.98 of its size and grows to 1 while the screen fades in.
        node.SetLocalScale(Vec3(kIncomingScale));
        view->Show(0);
        NodeTweens::Scale(node, 1.0f, fader->FadeInDuration())
            .SetEase(Ease::OutCubic)
            .SetUpdate(true);
        _currentView = view;
    }
    fader = ScreenFader::Instance();
    fader->FadeIn();
    co_await WaitSecondsRealtime{fader->FadeInDuration()};
    // Cleared only after the fade in has ended, so requests for a transition are ignored until
    // then.
    isTransitionRunning = false;
}

}  // namespace dinosim
