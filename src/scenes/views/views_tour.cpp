/*
 * Plays a fixed script of view changes against an unscaled clock. Each frame adds its time and
 * runs the steps that have fallen due, in order. At the loop length the clock is reduced by that
 * length instead of zeroed, so the overshoot carries into the next round.
 */
#include "scenes/views/views_tour.h"

#include "frontend/press_feedback.h"
#include "frontend/view.h"
#include "frontend/view_manager.h"
#include "platform/core/node.h"
#include "platform/core/time.h"

namespace dinosim {

namespace {
constexpr double kStepTimes[] = {1.0, 2.2, 4.2, 5.2};
constexpr float kPopInSeconds = 0.3f;
}  // namespace

void ViewsTour::Update() {
    if (!running) return;
    time_ += Time::unscaledDeltaTime();
    // A loop rather than a single check, so one long frame catches up: going from 0.9 s to 2.3 s
    // runs steps 0 and 1 together. The bound on step_ comes first and guards the array read.
    while (step_ < 4 && time_ >= kStepTimes[step_]) {
        switch (step_++) {
            case 0:
                ViewManager::ShowWithTransition(species.Get(), true);
                break;
            case 1:
                if (View* view = popup.Get()) {
                    ViewManager::Show(view, true, 0);
                    if (Node* content = view->GetNode().Find("Panel"))
                        PopIn(*content, kPopInSeconds);
                }
                break;
            case 2:
                ViewManager::ShowLast(0);
                break;
            case 3:
                ViewManager::ShowLastWithTransition();
                break;
        }
    }
    if (time_ >= kLoopSeconds) {
        time_ -= kLoopSeconds;
        step_ = 0;
    }
}

}  // namespace dinosim
