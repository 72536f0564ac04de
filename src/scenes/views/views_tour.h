#pragma once
// The Views scene's self-running tour, one step every few seconds of real time, looping:
//   1.0 s  faded switch to the species screen (remembered)
//   2.2 s  the not-enough-cash popup at once (remembered), popping in
//   4.2 s  back at once: the species screen again
//   5.2 s  faded back: the home screen
//   7.0 s  the tour starts over
// Stop() ends it for good (the scene's buttons call it on the first click).

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace dinosim {

class View;

class ViewsTour : public Component {
  public:
    static constexpr double kLoopSeconds = 7.0;

    Ref<View> species;
    Ref<View> popup;
    bool running = true;

    void Stop() { running = false; }
    void Update() override;

  private:
    double time_ = 0;
    int step_ = 0;
};

}  // namespace dinosim
