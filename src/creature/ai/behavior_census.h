#pragma once
// The run's record of what the creatures did, so a run can be judged without watching it: every
// 10 s of game time a sample of how many creatures are in each behaviour, the totals of kills,
// carcasses eaten, drinks, rests and flights, and the creatures that left the world (corpses
// removed) with the behaviours they had visited. The run report reads it at exit.
//
// One census sits beside the creature manager (a component on its node), added by the first
// creature that reports to it. Reporting is cheap: a counter bump; the sample walks the registry
// once per 10 s.

#include <array>
#include <string>
#include <vector>

#include "creature/ai/behavior_names.h"
#include "platform/core/component.h"
#include "platform/math/types.h"

namespace dinosim {

class Creature;
class Manager;

class BehaviorCensus final : public Component {
  public:
    static constexpr double kSamplePeriod = 10;  // seconds of game time

    // Behaviours counted in a sample: the decision core's table, then "Player", "Dead", and any
    // other name.
    static constexpr int kPlayerSlot = behaviors::kTableSize;
    static constexpr int kDeadSlot = kPlayerSlot + 1;
    static constexpr int kOtherSlot = kDeadSlot + 1;
    static constexpr int kSlots = kOtherSlot + 1;
    static const char* SlotName(int slot);

    struct Sample {
        double time = 0;
        std::array<int, kSlots> counts{};
    };
    struct Totals {
        int kills = 0;              // creatures killed by a hit
        int killsByCarnivores = 0;  // of those, the ones a carnivore's hit killed
        int carcassesEaten = 0;     // meals taken from a dead creature
        int drinks = 0;
        int rests = 0;
        int flights = 0;  // times a creature started to flee
    };
    // A creature that left the world, as it was when it left.
    struct Departed {
        std::string name, species, behavior;
        std::vector<std::string> behaviorsVisited;
        float health = 0, stamina = 0, food = 0, water = 0;
        Vec3 position{0};
        bool isDead = false;
    };

    // The census beside `manager`, added on first use.
    static BehaviorCensus& For(Manager& manager);
    // The census `creature` reports to (null when it has no manager); looked up once.
    static BehaviorCensus* Of(Creature& creature);

    Totals totals;
    const std::vector<Sample>& timeline() const { return timeline_; }
    const std::vector<Departed>& departed() const { return departed_; }

    void Depart(const Creature& creature);
    void FixedUpdate() override;

  private:
    void TakeSample(double time);

    std::vector<Sample> timeline_;
    std::vector<Departed> departed_;
    double elapsed_ = 0;
    double nextSample_ = kSamplePeriod;
};

}  // namespace dinosim
