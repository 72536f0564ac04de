#include "creature/species/sauropod.h"

namespace dinosim {

namespace {

Quadruped::Traits Giant(float headStep) {
    Quadruped::Traits t;
    t.codes = {1, 4, 0, 0, 2, 3, 5, 4};
    t.maxX = 40;
    t.headStep = headStep;
    t.feetOffset = -0.5f;  // columnar feet: the toe chain runs forward, the sole is just below
    return t;
}

}  // namespace

Brach::Brach() : Quadruped("Brach", Giant(0.25f)) {}
Arge::Arge() : Quadruped("Arge", Giant(0.1f)) {}

}  // namespace dinosim
