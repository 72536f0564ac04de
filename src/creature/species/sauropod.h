#pragma once
// The sauropods (Brach, Arge): four-legged giants on the quadruped pattern with a slower head,
// feet that sit low under a long foot chain, and a rear-up on the hind legs (states of the
// quadruped family's table). Idle code 4 is both the rear-up and the rise from rest, so the
// controller reads it by where the animal is.

#include "creature/species/quadruped.h"

namespace dinosim {

class Brach final : public Quadruped {
  public:
    Brach();
};
class Arge final : public Quadruped {
  public:
    Arge();
};

}  // namespace dinosim
