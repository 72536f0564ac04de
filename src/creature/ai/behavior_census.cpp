/*
 * Turns the creatures' behaviour names into counts over game time. FixedUpdate adds up the step
 * times and, when a period is full, has TakeSample walk the manager's registry and append one row
 * to the timeline. Of hands a creature its census through a reference kept in the creature's own
 * AI state, while Depart copies a creature's values into a record that no longer needs its node.
 */
#include "creature/ai/behavior_census.h"

#include "creature/creature.h"
#include "creature/manager.h"
#include "platform/core/node.h"
#include "platform/core/time.h"

namespace dinosim {

const char* BehaviorCensus::SlotName(int slot) {
    if (slot >= 0 && slot < behaviors::kTableSize) return behaviors::kTable[slot];
    if (slot == kPlayerSlot) return behaviors::kPlayer;
    if (slot == kDeadSlot) return behaviors::kDead;
    return "Other";
}

BehaviorCensus& BehaviorCensus::For(Manager& manager) {
    if (BehaviorCensus* census = manager.GetNode().GetComponent<BehaviorCensus>()) return *census;
    return manager.GetNode().AddComponent<BehaviorCensus>();
}

BehaviorCensus* BehaviorCensus::Of(Creature& creature) {
    // The flag is set only once a manager was found, so a creature asked before it has one gets
    // null and looks again on the next call.
    if (!creature.ai.censusLooked) {
        if (Manager* manager = creature.main.Get()) {
            creature.ai.census = &For(*manager);
            creature.ai.censusLooked = true;
        }
    }
    return creature.ai.census.Get();
}

void BehaviorCensus::Depart(const Creature& c) {
    const Node& node = c.GetNode();
    departed_.push_back({node.name(), c.specie, c.behavior, c.behaviorsVisited(), c.health,
                         c.stamina, c.food, c.water, node.position(), c.isDead});
}

void BehaviorCensus::FixedUpdate() {
    elapsed_ += Time::fixedDeltaTime();
    // A little slack so that 500 steps of 0.02 s make 10 s despite rounding.
    if (elapsed_ + 1e-6 < nextSample_) return;
    // Stamped with the due time instead of elapsed_, so the samples read 10, 20, 30 without
    // rounding drift.
    TakeSample(nextSample_);
    nextSample_ += kSamplePeriod;
}

void BehaviorCensus::TakeSample(double time) {
    Sample sample;
    sample.time = time;
    if (const Manager* manager = GetNode().GetComponent<Manager>()) {
        for (const NodeRef& ref : manager->creaturesList) {
            const Node* node = ref.Get();
            const Creature* c = node ? node->GetComponent<Creature>() : nullptr;
            if (!c) continue;
            int slot = behaviors::TableIndex(c->behavior);
            // A name outside the table gives −1, which must become one of the extra slots before
            // it indexes counts.
            if (slot < 0) {
                slot = c->behavior == behaviors::kPlayer ? kPlayerSlot
                       : c->behavior == behaviors::kDead ? kDeadSlot
                                                         : kOtherSlot;
            }
            ++sample.counts[slot];
        }
    }
    timeline_.push_back(sample);
}

}  // namespace dinosim
