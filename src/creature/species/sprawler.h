#pragma once
// The sprawling four-legged species on the quadruped pattern with the Convex leg model: Dime
// (a sail-backed land predator) and Sarco (an amphibian). Sarco swims as the swimmers do: in
// the water (at the surface too, unless it wades with its feet on the ground) it drops its land
// support, pitches with "Pitch" and is pushed by "Move" along its Root bone's forward axis
// (bones rest aligned with the model), sideways along the head's right, at its species data's
// swimming pushes; its head steers as a walker's only on the ground. Its swimming states are in
// the quadruped family's table.

#include <string>
#include <vector>

#include "creature/species/quadruped.h"

namespace dinosim {

class Sprawler : public Quadruped {
  public:
    // The push in the water for a "Move" value (−1 back, 1 forward, ±10 sideways, any other
    // non-zero value fast); the physics step gives it the controller's. A species that cannot
    // swim stays a land animal.
    void SwimPush(int move);

    void LateUpdate() override;

  protected:
    Sprawler(std::string_view species, const Traits& traits);

    void Support() override;
    bool CanMoveHead() const override;

  private:
    bool Swimming() const;
};

class Dime final : public Sprawler {
  public:
    Dime();
};

class Sarco final : public Sprawler {
  public:
    Sarco();
};

}  // namespace dinosim
