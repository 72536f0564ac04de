// The status update: tick timing, the drain table, death, corpses and revival; scaling.
#include <gtest/gtest.h>

#include "creature/test_creature.h"
#include "platform/core/prefab.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace dinosim {
namespace {

using testing::BareCreature;
using testing::CreatureWorld;

TEST(StatusTicks, FirstLoopOf99TicksAfterThreeStepsThenEvery102) {
    CreatureWorld w;
    auto& c = w.Spawn({0, 5, 0});
    w.Steps(1);  // Start ran: loop is random; set it to the case under test
    c.loop = 99;
    c.stamina = 50;  // ticks show as +1 health... use a drain to see them: walk on land
    c.anm->SetInteger("Move", 1);
    std::vector<int> tickSteps;
    float lastStamina = c.stamina;
    for (int step = 1; step <= 3 + 102 * 2; ++step) {
        w.Steps(1);
        if (c.stamina != lastStamina) tickSteps.push_back(step);
        lastStamina = c.stamina;
    }
    EXPECT_EQ(tickSteps, (std::vector<int>{3, 105, 207}));
}

struct DrainCase {
    const char* name;
    bool canSwim, canWalk, herbivorous;
    int move;
    bool inWater, onWater;
    float stamina, water, food, health;  // after one tick from all at 100
};

TEST(StatusTicks, DrainTableForEachKindOfCreature) {
    const DrainCase cases[] = {
        {"carnivore walking on land", false, true, false, 1, false, false, 98, 99, 97, 100},
        {"herbivore walking on land", false, true, true, 1, false, false, 98, 99, 98, 100},
        {"non-swimmer standing submerged", false, true, false, 0, true, false, 97, 100, 100, 99},
        {"amphibian out of water", true, true, false, 0, false, false, 99.99f, 99.99f, 100, 100},
        {"swimmer in water swimming", true, false, false, 1, true, false, 100, 100, 99.99f, 100},
        {"pure swimmer stranded", true, false, false, 0, false, false, 99, 99, 100, 100},
    };
    for (const DrainCase& dc : cases) {
        SCOPED_TRACE(dc.name);
        CreatureWorld w;
        auto& c = w.Spawn({0, 5, 0});
        w.Steps(1);
        c.canSwim = dc.canSwim;
        c.canWalk = dc.canWalk;
        c.herbivorous = dc.herbivorous;
        c.anm->SetInteger("Move", dc.move);
        c.loop = 101;
        // Ground adaptation would rewrite the water flags; the bare creature has none.
        c.isInWater = dc.inWater;
        c.isOnWater = dc.onWater;
        w.Steps(1);
        EXPECT_FLOAT_EQ(c.stamina, dc.stamina);
        EXPECT_FLOAT_EQ(c.water, dc.water);
        EXPECT_FLOAT_EQ(c.food, dc.food);
        EXPECT_FLOAT_EQ(c.health, dc.health);
    }
}

TEST(StatusTicks, PureSwimmerStrandedLosesMoreHealthOnceAReserveIsEmpty) {
    CreatureWorld w;
    auto& c = w.Spawn({0, 5, 0});
    w.Steps(1);
    c.canSwim = true;
    c.water = 1;
    c.loop = 101;
    w.Steps(1);
    EXPECT_FLOAT_EQ(c.water, 0);
    EXPECT_FLOAT_EQ(c.health, 100 - 1 - 0.1f);
}

TEST(Death, DieTwiceIsOneDeathAndReviveRestoresTheGivenValues) {
    CreatureWorld w;
    auto& c = w.Spawn({0, 5, 0}, false);
    w.Steps(1);
    int deaths = 0;
    c.onPlayerDeath.Subscribe([&] { ++deaths; });
    c.Die(true);
    c.Die(true);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(c.isDead);
    EXPECT_EQ(c.behavior, "Dead");
    EXPECT_EQ(c.health, 0);
    EXPECT_EQ(c.body->constraints(), RigidbodyConstraints::None);
    EXPECT_TRUE(c.body->useGravity());

    c.Revive(100, 50, 60, 70);
    EXPECT_FALSE(c.isDead);
    EXPECT_EQ(c.health, 100);
    EXPECT_EQ(c.stamina, 50);
    EXPECT_EQ(c.food, 60);
    EXPECT_EQ(c.water, 70);
    EXPECT_TRUE(c.onReset);
    w.Steps(10);  // 0.2 s
    EXPECT_TRUE(c.onReset);
    w.Steps(6);  // past 0.3 s
    EXPECT_FALSE(c.onReset);
    EXPECT_TRUE(c.isOnGround);
}

TEST(Death, CorpseCountsDownThenLeavesTheRegistryKeepingTheSelection) {
    CreatureWorld w;
    w.Spawn({0, 5, 0});
    auto& victim = w.Spawn({5, 5, 0});
    w.Spawn({10, 5, 0});
    w.Steps(1);
    ASSERT_EQ(w.manager->creaturesList.size(), 3u);
    w.manager->selected = 2;
    NodeRef victimRef = victim.GetNode().Self();
    victim.health = 0;
    victim.behaviorCount = 5;
    // One update zeroes a positive count, then it runs 0, -1, -2, -3 (= -timeAfterDead), removed.
    w.Steps(4);
    EXPECT_TRUE(victimRef);
    w.Steps(2);
    EXPECT_FALSE(victimRef);
    EXPECT_EQ(w.manager->creaturesList.size(), 2u);
    EXPECT_EQ(w.manager->selected, 1) << "still the same creature";
}

TEST(Death, CorpsesStayWhenTimeAfterDeadIsZero) {
    CreatureWorld w;
    w.manager->timeAfterDead = 0;
    auto& c = w.Spawn({0, 5, 0});
    NodeRef ref = c.GetNode().Self();
    w.Steps(1);
    c.health = 0;
    w.Steps(50);
    EXPECT_TRUE(ref);
    EXPECT_EQ(c.water + c.food + c.stamina, 0);
}

TEST(Scale, SetScaleSetsMassWithersAndHearingRanges) {
    const struct { float size, voice, effects; } cases[] = {{0.5f, 175, 100}, {2, 300, 150}};
    for (const auto& sc : cases) {
        CreatureWorld w;
        auto& c = w.Spawn({0, 5, 0});
        c.baseMass = 10;
        w.Steps(1);
        c.SetScale(sc.size);
        EXPECT_FLOAT_EQ(c.body->mass(), 10 * sc.size);
        EXPECT_NEAR(c.withersSize, sc.size, 1e-5) << "root bone one unit up, scaled";
        EXPECT_FLOAT_EQ(c.source[0]->maxDistance(), sc.voice);
        EXPECT_FLOAT_EQ(c.source[1]->maxDistance(), sc.effects);
    }
}

TEST(Activity, FarUnseenCreaturesFreezeUnlessTheGameIsRealTime) {
    CreatureWorld w;
    auto& near = w.Spawn({10, 5, 0});
    auto& far = w.Spawn({500, 5, 0});
    w.Steps(2);
    EXPECT_TRUE(near.isActive);
    EXPECT_FALSE(far.isActive);
    EXPECT_EQ(far.anm->cullingMode(), AnimatorCullingMode::CullCompletely);
    w.manager->realtimeGame = true;
    w.Steps(1);
    EXPECT_TRUE(far.isActive);
}

// A creature whose step stops where the species' steps stop when it is not simulated.
class SpeciesLikeCreature : public Creature {
  public:
    int calls = 0;
    void FixedUpdate() override {
        ++calls;
        StatusUpdate();
        if (SleepIfInactive()) return;
    }
};

// A frozen creature's steps between its rechecks are passed over: it is called on its own
// recheck steps only, wakes on one when it is brought near, and looks again at once when the
// manager it relied on is gone.
TEST(Activity, FrozenCreaturesAreCalledOnTheirRecheckStepsAndAtOnceWithoutAManager) {
    CreatureWorld w;
    w.manager->useManager = false;  // the camera stays at the origin
    auto& far = w.Spawn<SpeciesLikeCreature>({500, 5, 0});
    w.Steps(2);
    ASSERT_FALSE(far.isActive);
    const std::uint64_t loop = std::uint64_t(far.loop);
    const int callsBefore = far.calls;
    w.Steps(16);
    EXPECT_EQ(far.calls - callsBefore, 2);

    // Steps until the creature is (in)active; returns the step that changed it.
    auto stepUntil = [&](bool active) -> std::int64_t {
        for (int i = 0; i < 10; ++i) {
            const std::uint64_t step = w.engine.time().fixedStepCount;
            w.Steps(1);
            if (far.isActive == active) return std::int64_t(step);
        }
        return -1;
    };
    far.GetNode().SetPosition({10, 5, 0});
    const std::int64_t woke = stepUntil(true);
    ASSERT_GE(woke, 0);
    EXPECT_EQ((std::uint64_t(woke) + loop) % 8, 0u);

    far.GetNode().SetPosition({500, 5, 0});
    ASSERT_GE(stepUntil(false), 0);
    // Right after a recheck step (the next one is seven steps away), the manager goes at the end
    // of the first frame: the creature looks again in the second.
    const std::uint64_t frozenLoop = std::uint64_t(far.loop);
    while ((w.engine.time().fixedStepCount + frozenLoop) % 8 != 1) w.Steps(1);
    Destroy(w.manager->GetNode());
    w.Steps(2);
    EXPECT_TRUE(far.isActive);
}

}  // namespace
}  // namespace dinosim

namespace dinosim {
namespace {

TEST(Death, SpawnsTheManagersBloodBurstScaledToTheBodyForOneSecond) {
    testing::CreatureWorld w;
    Prefabs::Register("TestBlood", [](Scene& s) -> Node& { return s.CreateNode("TestBlood"); });
    w.manager->blood = "TestBlood";
    auto& c = w.Spawn({0, 5, 0});
    w.Steps(1);
    c.boxscale = Vec3(1, 1, 20);
    c.Die(false);
    Node* burst = w.engine.activeScene().Find("TestBlood");
    ASSERT_NE(burst, nullptr);
    EXPECT_FLOAT_EQ(burst->localScale().x, 2.0f);    // boxscale.z / 10
    EXPECT_NEAR(burst->eulerAngles().x, 270, 1e-3);  // −90° about x
    w.Steps(45);
    EXPECT_NE(w.engine.activeScene().Find("TestBlood"), nullptr);
    w.Steps(10);
    EXPECT_EQ(w.engine.activeScene().Find("TestBlood"), nullptr);
}

}  // namespace
}  // namespace dinosim
