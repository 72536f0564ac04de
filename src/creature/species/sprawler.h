#pragma once
// The sprawling four-legged species on the quadruped pattern with the Convex leg model: Dime
// (a sail-backed land predator) and Sarco (an amphibian). Sarco swims as the swimmers do: in
// the water (the surface included) it drops its land support, pitches with "Pitch" and is
// pushed by "Move" along its Root bone's forward axis (bones rest aligned with the model),
// sideways along the head's right; its head steers as a walker's only on the ground.

#include <string>
#include <vector>

#include "creature/species/quadruped.h"

namespace dinosim {

class Sprawler : public Quadruped {
  public:
    // Pushes in the water, chosen by "Move": −1 back, 1 forward, ±10 sideways, any other
    // non-zero value fast. A species without them stays a land animal.
    struct SwimPushes {
        bool swims = false;
        float back = 0, forward = 0, side = 0, fast = 0;
    };

    const SwimPushes& swimPushes() const { return swim_; }
    // The push in the water for a "Move" value; the physics step gives it the controller's.
    void SwimPush(int move);

    void LateUpdate() override;

  protected:
    Sprawler(Traits traits, SwimPushes swim);
    static std::vector<std::string> NamesFor(const Traits& traits, const SwimPushes& swim);

    void Support() override;
    void MapOwnState(int index, float t) override;
    bool CanMoveHead() const override;

  private:
    bool InWater() const;

    SwimPushes swim_;
};

class Dime final : public Sprawler {
  public:
    Dime();
    static const std::vector<std::string>& StateNames();
};

class Sarco final : public Sprawler {
  public:
    Sarco();
    static const std::vector<std::string>& StateNames();
};

}  // namespace dinosim
