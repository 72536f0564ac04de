#pragma once
// The sauropods (Brach, Arge): four-legged giants on the quadruped pattern with a slower head,
// feet that sit low under a long foot chain, and a rear-up on the hind legs. Idle code 4 is both
// the rear-up and the rise from rest, so the controller reads it by where the animal is.

#include <string>
#include <vector>

#include "creature/species/quadruped.h"

namespace dinosim {

class Sauropod : public Quadruped {
  protected:
    explicit Sauropod(Traits traits);
    static std::vector<std::string> NamesFor(const Traits& traits);

    void MapOwnState(int index, float t) override;
};

class Brach final : public Sauropod {
  public:
    Brach();
    static const std::vector<std::string>& StateNames();
};

class Arge final : public Sauropod {
  public:
    Arge();
    static const std::vector<std::string>& StateNames();
};

}  // namespace dinosim
