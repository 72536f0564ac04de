#pragma once
// Drives every creature of the parade through its gaits by writing the animation parameters on
// a fixed timetable: walkers stand, walk, run, step back, turn on the spot, attack, idle and eat;
// flyers walk, take off, fly level, climb, dive and land; swimmers swim slow and fast, sideways
// and back, up and down. Each creature circles slowly ("Turn" keeps turning) near where it was
// placed, and is turned back toward that spot whenever it strays. Each creature asks for its cue
// from its own physics step.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "creature/creature_driver.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"

namespace dinosim {

class Creature;

class ParadeDirector final : public CreatureDirector {
  public:
    // Takes the creature over.
    void Add(Creature& creature);
    void DriveCreature(Creature& creature, const ActionCodes& codes) override;

    // The timetable's length; it repeats after that.
    static constexpr float kCycleSeconds = 30;

  private:
    struct Entry {
        Ref<Creature> creature;
        float startHeading = 0;
        float phase = 0;  // seconds, so creatures do not all do the same thing at once
        Vec3 home{0};     // where it was placed
    };
    std::vector<Entry> entries_;
    // Each creature's entry, found in one look-up: every creature asks for its cue every step.
    std::unordered_map<const Creature*, std::size_t> entryOf_;
};

}  // namespace dinosim
