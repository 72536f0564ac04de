// The decision core: the behaviour table's transitions between two or three creatures, goal
// lifetimes, waypoints, the need-driven choice, and the run's census of what the AI did.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "creature/ai/ai_world.h"
#include "creature/ai/behavior_census.h"

namespace dinosim {
namespace {

using testing::AIWorld;
using testing::BareCreature;
using testing::Kind;

// ExecuteBehavior and AICore take these as their last three arguments in the order eat, drink,
// sleep, the reverse of the order here.
constexpr int kSleep = 7, kDrink = 6, kEat = 5;

// Runs one step of the behaviour table directly, without going through AICore, so a test sees what
// the table itself does with the state it set up.
void Execute(BareCreature& c) {
    c.ExecuteBehavior(1, 2, 0, 0, kEat, kDrink, kSleep);
}

// The actor at (0, 1, 0) facing +z with a reach of 1; the other creature's root at (0, 0, d), so
// its centre of mass lies exactly d ahead of the actor.
struct Duel {
    // Must stay the first member: members are initialised in the order of declaration, and both
    // references below are bound to creatures that this world creates.
    AIWorld w;
    BareCreature& actor;
    BareCreature& other;
    // Gives the actor a live goal. A posTGT of zero stands for having no goal, so it is set to the
    // other's centre, one unit above its root and level with the actor. The count of 100 keeps the
    // goal from running out during a test's few steps.
    explicit Duel(float d, Kind actorKind = {"Carn", false}, Kind otherKind = {"Galli", true})
        : actor(w.Add({0, 1, 0}, actorKind)), other(w.Add({0, 0, d}, otherKind)) {
        w.Begin();
        actor.objTGT = other.GetNode().Self();
        actor.posTGT = other.GetNode().position() + Vec3(0, 1, 0);
        actor.behaviorCount = 100;
    }
    int Move() const { return actor.anm->GetInteger("Move"); }
};

TEST(ExecuteBehavior, TransitionsOfTheTable) {
    struct Case {
        const char* name;
        const char* from;
        float distance;
        // Applied after the default behaviours are set, so a row can replace either creature's
        // state, the other's behaviour included.
        std::function<void(Duel&)> setup;
        const char* to;
        // Whether the actor still has a goal (a nonzero posTGT) after the step. In the rows where
        // it is false the behaviour keeps its name, and only the cleared goal shows that it ended.
        bool kept;
    };
    const auto none = [](Duel&) {};
    // Distances count in reaches, as the reach is 1. Exactly 1.5 changes the state in both
    // directions: the chase accepts it as close enough, while the hunt, which still holds at 1.45,
    // already gives up there.
    const Case cases[] = {
        {"a chase closes to the hunt at 1.5 reaches", "ToHunt", 1.5f, none, "Hunt", true},
        {"and runs on beyond", "ToHunt", 1.6f, none, "ToHunt", true},
        {"the hunt holds just inside 1.5 reaches", "Hunt", 1.45f, none, "Hunt", true},
        {"and turns back into a chase at 1.5", "Hunt", 1.5f, none, "ToHunt", true},
        {"dead prey becomes food", "ToHunt", 5, [](Duel& d) { d.other.health = 0; }, "ToFood",
         true},
        {"prey that hunts back is fought", "ToHunt", 5,
         [](Duel& d) { d.other.behavior = "ToHunt"; }, "Battle", true},
        {"a carnivore eats the opponent it killed", "Battle", 3,
         [](Duel& d) { d.other.health = 0; }, "ToFood", true},
        {"a herbivore leaves it", "Battle", 3,
         [](Duel& d) {
             d.other.health = 0;
             // A Duel's default actor is a carnivore, which would go on to eat the body.
             d.actor.herbivorous = true;
         },
         "Battle", false},
        {"a carnivore chases an opponent that flees", "Battle", 3,
         [](Duel& d) { d.other.behavior = "ToFlee"; }, "ToHunt", true},
        {"a fight too far apart ends", "Battle", 60, none, "Battle", false},
        {"food is reached within 1.25 reaches", "ToFood", 1.2f,
         [](Duel& d) {
             d.other.health = 0;
             // The hunger is needed for the meal to start: the row below with a full stomach
             // leaves food as it was and the meal ends.
             d.actor.food = 50;
         },
         "Food", true},
        {"living prey is no food", "ToFood", 1, [](Duel& d) { d.actor.food = 50; }, "ToFood",
         false},
        {"a full stomach ends a meal", "Food", 1, [](Duel& d) { d.other.health = 0; }, "Food",
         false},
        {"a walker at the water's edge drinks", "ToWater", 3,
         [](Duel& d) {
             d.actor.objTGT.Reset();
             d.actor.water = 50;
             // The water's edge means touching both water and ground at once.
             d.actor.isOnWater = d.actor.isOnGround = true;
         },
         "Water", true},
        {"a full drinker stops", "Water", 3, [](Duel& d) { d.actor.objTGT.Reset(); }, "Water",
         false},
        {"a tired creature at its resting place lies down", "ToRepose", 0.5f,
         [](Duel& d) {
             d.actor.objTGT.Reset();
             d.actor.stamina = 40;
         },
         "Repose", true},
        {"a fleeing creature whose pursuer is gone stops", "ToFlee", 10,
         [](Duel& d) { d.actor.objTGT.Reset(); }, "ToFlee", false},
        {"a herd member near a friend who contests keeps clear", "ToHerd", 2,
         [](Duel& d) { d.other.behavior = "Contest"; }, "ToFlee", true},
        {"a name outside the table stops and drops the goal", "Dance", 3, none, "Dance", false},
    };
    // Each row gets a world of its own and a single step, so no state carries over from one
    // transition to the next.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Duel d(k.distance);
        d.actor.behavior = k.from;
        d.other.behavior = "ToPath";
        k.setup(d);
        Execute(d.actor);
        EXPECT_EQ(d.actor.behavior, k.to);
        EXPECT_EQ(d.actor.posTGT != Vec3(0), k.kept);
    }
}

// A fleeing creature runs to its flee point (four body lengths or more away) before it picks the
// next, whatever its reach: a long neck does not make every new point count as reached.
TEST(ExecuteBehavior, AFleeingCreatureKeepsItsFleePointUntilItGetsThere) {
    for (const float reach : {1.0f, 10.0f}) {
        SCOPED_TRACE(reach);
        AIWorld w;
        BareCreature& actor = w.Add({0, 1, 0}, {"Herb", true, 1, 2});
        BareCreature& pursuer = w.Add({0, 0, -20}, {"Carn", false});
        w.Floor(-500, 500, 0);
        w.Begin();
        // The reach follows from how far the head is from the root, so moving headPos ahead is
        // enough to give the creature a long neck.
        actor.headPos = actor.GetNode().position() + Vec3(0, 0, reach);
        actor.behavior = "ToFlee";
        actor.objTGT = pursuer.GetNode().Self();
        actor.behaviorCount = 100;
        // Stops the test here if no flee point is found, since the checks below compare against
        // that point.
        ASSERT_TRUE(actor.FindPath(true));
        const Vec3 point = actor.posTGT;
        for (int i = 0; i < 5; ++i) Execute(actor);
        EXPECT_EQ(actor.posTGT, point);

        actor.posTGT = actor.GetNode().position() + Vec3(0, 0, 3);  // there: the next point
        Execute(actor);
        // The point set above was only 3 away, so a distance of 8 or more shows that a new one was
        // picked.
        EXPECT_GE(glm::distance(actor.posTGT, actor.GetNode().position()), 8);
    }
}

TEST(ExecuteBehavior, NeedPhasesLastFiveThousandSteps) {
    Duel d(1.2f);
    d.other.health = 0;
    d.actor.food = 50;
    d.actor.behavior = "ToFood";
    Execute(d.actor);
    EXPECT_EQ(d.actor.behavior, "Food");
    // Entering the phase sets the count to 5000, replacing the Duel's 100, and the same step
    // already uses up one.
    EXPECT_EQ(d.actor.behaviorCount, 4999);
}

TEST(ExecuteBehavior, TwoHerdMembersStartAContestTogether) {
    Duel d(2, {"Pachy", true}, {"Pachy", true});
    d.actor.canAttack = true;
    d.actor.rndMove = 5;
    d.actor.behavior = d.other.behavior = "ToHerd";
    Execute(d.actor);
    EXPECT_EQ(d.actor.behavior, "Contest");
    EXPECT_EQ(d.other.behavior, "Contest");
    // The actor's step gives both members 500 but counts down only its own, which leaves 499 on
    // the actor and the full 500 on its friend.
    EXPECT_EQ(d.other.behaviorCount, 500);
    EXPECT_EQ(d.actor.behaviorCount, 499);
    EXPECT_EQ(d.other.objTGT.Get(), &d.actor.GetNode());
    // A tail fighter or an unlucky draw just stops beside its friend.
    Duel e(2, {"Anky", true}, {"Anky", true});
    e.actor.canAttack = e.actor.canTailAttack = true;
    // The same draw as in the first duel, so chance is not what prevents the contest here.
    e.actor.rndMove = 5;
    e.actor.behavior = e.other.behavior = "ToHerd";
    Execute(e.actor);
    EXPECT_EQ(e.actor.posTGT, Vec3(0));
}

TEST(ExecuteBehavior, AGoalOutlivesItsLastStepByOne) {
    Duel d(10);
    d.actor.behavior = "ToHunt";
    d.actor.behaviorCount = 1;
    Execute(d.actor);
    // The step that brings the count from 1 to 0 still keeps the goal; the next one, starting at
    // 0, clears it.
    EXPECT_EQ(d.actor.behaviorCount, 0);
    EXPECT_NE(d.actor.posTGT, Vec3(0));
    Execute(d.actor);
    EXPECT_EQ(d.actor.posTGT, Vec3(0));
}

TEST(ExecuteBehavior, TheHuntWritesTheSameParametersAsPlayerInput) {
    Duel d(1.1f);
    d.actor.canAttack = true;
    d.actor.behavior = "Hunt";
    d.actor.rndMove = 60;
    Execute(d.actor);
    EXPECT_EQ(d.Move(), 2);
    EXPECT_TRUE(d.actor.anm->GetBool("Attack"));
    EXPECT_NEAR(d.actor.anm->GetFloat("Turn"), 0, 1e-3);  // straight ahead
    d.actor.behavior = "Battle";
    // Both draws are fixed because the fight's choice of move depends on them.
    d.actor.rndMove = 10;
    d.other.rndMove = 90;
    Execute(d.actor);
    EXPECT_EQ(d.Move(), 0);  // a strike in place
    EXPECT_TRUE(d.actor.anm->GetBool("Attack"));
}

TEST(AICore, AWaypointOfPriority100IsVisitedOverAndOver) {
    AIWorld w;
    BareCreature& c = w.Add({0, 1, 0});
    w.Begin();
    Node& wp = w.engine.activeScene().CreateNode("wp");
    wp.SetPosition({0, 1, 20});
    c.pathEditor = {{wp.Self(), PathType::Run, TargetAction::None, 100}};
    // Without a goal, AICore makes a new choice on its next call.
    c.posTGT = Vec3(0);
    c.AICore(1, 2, 0, 0, kEat, kDrink, kSleep);
    EXPECT_EQ(c.behavior, "ToWaypoint");
    // Still the full 4000: the call that chooses a goal does not count a step of it. The next call
    // carries it out and sets Move.
    EXPECT_EQ(c.behaviorCount, 4000);
    c.AICore(1, 2, 0, 0, kEat, kDrink, kSleep);
    EXPECT_EQ(c.anm->GetInteger("Move"), 2);  // a run path
    c.GetNode().SetPosition({0, 1, 17.5f});   // within three reaches
    // The head is 1 ahead of the root, so the reach is 1 and the waypoint, 20 - 17.5 = 2.5 away,
    // lies within three reaches.
    c.headPos = {0, 1, 18.5f};
    c.AICore(1, 2, 0, 0, kEat, kDrink, kSleep);
    // The index now points past the only entry and the goal is cleared. The next call wraps it
    // back to 0 and chooses the same waypoint again.
    EXPECT_EQ(c.nextPath, 1);
    EXPECT_EQ(c.posTGT, Vec3(0));
    c.AICore(1, 2, 0, 0, kEat, kDrink, kSleep);
    EXPECT_EQ(c.nextPath, 0);
    EXPECT_EQ(c.behavior, "ToWaypoint");
}

TEST(AICore, AThirstyCreatureWithNoWaterInReachWandersInstead) {
    AIWorld w;
    BareCreature& c = w.Add({0, 1, 0});
    w.Floor(-100, 100, 0);
    w.Begin();
    // Thirst asks for water first, but the world holds only a dry floor, so the search fails and
    // the choice falls through to a path point.
    c.water = 0;
    c.posTGT = Vec3(0);
    c.AICore(1, 2, 0, 0, kEat, kDrink, kSleep);
    EXPECT_EQ(c.behavior, "ToPath");
    EXPECT_EQ(c.behaviorCount, 4000);
    EXPECT_NE(c.posTGT, Vec3(0));
}

TEST(AICore, WhatACreatureDidBeginsWithItsFirstChoice) {
    AIWorld w;
    BareCreature& ai = w.Add({0, 1, 0});
    BareCreature& player = w.Spawn({30, 1, 0}, false);
    w.Floor(-100, 100, 0);
    w.Begin();
    EXPECT_TRUE(ai.behaviorsVisited().empty());  // "Player" is only the name it starts with
    EXPECT_EQ(player.behaviorsVisited(), std::vector<std::string>{"Player"});
    ai.posTGT = Vec3(0);
    ai.AICore(1, 2, 0, 0, kEat, kDrink, kSleep);
    // The choice itself may vary, so the list is compared with whatever behaviour the creature now
    // has: one entry, without the starting name.
    EXPECT_EQ(ai.behaviorsVisited(), std::vector<std::string>{ai.behavior});
}

TEST(BehaviorCensus, SamplesEveryTenSecondsAndKeepsWhoLeft) {
    AIWorld w;
    BareCreature& a = w.Add({0, 1, 0});
    BareCreature& b = w.Add({30, 1, 0});
    w.Begin();
    BehaviorCensus& census = BehaviorCensus::For(*w.manager);
    a.behavior = "ToPath";
    b.behavior = "Dead";
    // 500 steps make the 10 seconds of a sample, 0.02 seconds each, so after 499 steps (9.98
    // seconds) the timeline must still be empty.
    w.Steps(499);
    EXPECT_TRUE(census.timeline().empty());
    w.Steps(1);
    ASSERT_EQ(census.timeline().size(), 1u);
    const BehaviorCensus::Sample& s = census.timeline()[0];
    EXPECT_NEAR(s.time, 10, 1e-9);
    EXPECT_EQ(s.counts[0], 1);  // "ToPath"
    EXPECT_EQ(s.counts[BehaviorCensus::kDeadSlot], 1);

    // A creature that starts to flee counts as a flight; those removed from the world are kept,
    // whether they ever reported to the census or not.
    a.objTGT = b.GetNode().Self();
    a.behavior = "ToFlee";
    // A nonzero goal makes AICore carry on with the flight instead of choosing something else.
    a.posTGT = {0, 1, 40};
    a.loop = 5;
    a.AICore(1, 2, 0, 0, kEat, kDrink, kSleep);
    EXPECT_EQ(census.totals.flights, 1);
    w.manager->RemoveCorpse(b);
    // One creature leaves as a corpse, the other by the destruction of its node. After the next
    // step both are listed in the order they left, each with its last behaviour, and neither
    // reference may be used any more.
    a.GetNode().Destroy();
    w.Steps(1);
    ASSERT_EQ(census.departed().size(), 2u);
    EXPECT_EQ(census.departed()[0].behavior, "Dead");
    EXPECT_EQ(census.departed()[1].behavior, "ToFlee");
}

}  // namespace
}  // namespace dinosim
