#pragma once
// What a full-screen ad of the simulated network looks like in the window: a retained-UI
// canvas above every other (it catches the pointer, so nothing under it can be clicked) with
// the format, the ad unit, a progress bar, the countdown of a rewarded ad and a close button
// that works once the format's wait is over. It follows the network's ad on screen every frame
// and lives in the scene that survives loads.

#include "platform/core/ref.h"

namespace dinosim {

class Engine;
class Node;
class SimulatedAdNetwork;
class UIButton;
class UIImage;
class UIText;

class AdOverlay {
  public:
    explicit AdOverlay(SimulatedAdNetwork& network) : network_(network) {}
    ~AdOverlay();
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // Shows, updates or hides the overlay to match the ad on screen.
    void Refresh(Engine& engine);
    bool visible() const;

    // The close button (tests and bots click it through the UI system).
    Node* closeButton() const;

  private:
    void Build(Engine& engine);

    SimulatedAdNetwork& network_;
    NodeRef root_;
    Ref<UIImage> card_;
    Ref<UIImage> progress_;
    Ref<UIText> title_;
    Ref<UIText> detail_;
    Ref<UIText> countdown_;
    Ref<UIButton> close_;
    Ref<UIText> closeLabel_;
};

}  // namespace dinosim
