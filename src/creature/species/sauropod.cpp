#include "creature/species/sauropod.h"

namespace dinosim {

namespace {

// The rear-up, in the order MapOwnState reads them.
enum RearState : int { kToRear, kRear, kRearToIdle };
constexpr const char* kRearStates[] = {"ToRear", "Rear", "RearToIdle"};

Quadruped::Traits Giant(std::string prefix, float walk, float back, float headStep) {
    Quadruped::Traits t;
    t.prefix = std::move(prefix);
    t.stepClip = t.landClip = "Bigstep";
    t.splashClip = "Largesplash";
    t.sniffClip = "Sniff2";
    t.codes = {1, 4, 0, 0, 2, 3, 5, 4};
    t.walk = walk, t.run = 30, t.back = back, t.strafe = 5;
    t.maxX = 40;
    t.headStep = headStep;
    t.feetOffset = -0.5f;  // columnar feet: the toe chain runs forward, the sole is just below
    t.giant = true;
    return t;
}

Quadruped::Traits BrachTraits() {
    return Giant("Brach", 15, 15, 0.25f);
}
Quadruped::Traits ArgeTraits() {
    return Giant("Arge", 12, 11, 0.1f);
}

}  // namespace

Sauropod::Sauropod(Traits traits) : Quadruped(std::move(traits), kRearStates) {}

std::vector<std::string> Sauropod::NamesFor(const Traits& traits) {
    return Quadruped::NamesFor(traits, kRearStates);
}

void Sauropod::MapOwnState(int index, float) {
    // Up on the hind legs the body stays where it is.
    Pin();
    switch (index) {
        case kToRear:
            PlaySound("Growl", 5);
            break;
        case kRear:
            PlaySound("Sniff", 6);
            break;
        case kRearToIdle:  // the fore feet come down
            PlaySound("Step", 9);
            break;
        default:
            break;
    }
}

Brach::Brach() : Sauropod(BrachTraits()) {}
const std::vector<std::string>& Brach::StateNames() {
    static const std::vector<std::string> names = NamesFor(BrachTraits());
    return names;
}

Arge::Arge() : Sauropod(ArgeTraits()) {}
const std::vector<std::string>& Arge::StateNames() {
    static const std::vector<std::string> names = NamesFor(ArgeTraits());
    return names;
}

}  // namespace dinosim
