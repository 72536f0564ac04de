#pragma once
// What the AI keeps for itself beside the creature's shared fields: the behaviour it ended its
// last step in (to notice changes cheaply), whether the current goal has already been counted
// as a drink, a meal of carrion or a rest (so the run's totals count each once), the run's
// behaviour census it reports to, and scratch space for ray and volume tests so a search allocates
// nothing once it has run.

#include <vector>

#include "platform/core/ref.h"
#include "platform/physics/physics_types.h"

namespace dinosim {

class BehaviorCensus;
class Collider;
class Creature;
class Node;

struct AIState {
    int lastBehavior = 0;  // hash of `behavior` after the last AI step
    bool drankThisGoal = false;
    bool ateCarcassThisGoal = false;
    bool restedThisGoal = false;
    bool censusLooked = false;
    int sitIdleHash = 0;  // "<specie>|SitIdle", hashed on first use
    Ref<BehaviorCensus> census;
    std::vector<Collider*> waterVolumes;  // scratch for the water at a path point
    std::vector<AxisBox> waterBounds;     // scratch: what lies on the water layer near by
    std::vector<AxisBox> solidBounds;     // scratch: and what stands about its surface

    // A heading (EulerYaw) worked out again only for a rotation other than the last one asked
    // about: the own heading stands still while a creature rests, eats or drinks, and the goal's
    // is asked for again by every turn toward it in the same step.
    struct Heading {
        float Of(const Quat& rotation);
        Quat seen{0, 0, 0, 0};
        float yaw = 0;
    };
    Heading ownHeading;
    Heading goalHeading;

    // The creature on the goal's node (null for a waypoint or a tree). The goal is measured
    // every step and changes seldom, and finding a component on a node is costly: the creature
    // last found is kept while the goal stays on its node.
    Creature* CreatureAt(Node& goal);
    NodeRef goalNode;
    Ref<Creature> goalCreature;
};

}  // namespace dinosim
