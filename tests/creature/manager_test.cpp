// The creature manager's registry: filled at start from the tagged creatures (stray clones
// removed), later spawns added once, the selection guarded; the player's status readers; and
// the settings a creature falls back on without a manager.
#include "creature/manager.h"

#include <gtest/gtest.h>

#include "creature/test_creature.h"

namespace dinosim {
namespace {

using testing::CreatureWorld;

// The tests check which creature the manager hands out, what its status readers return, and what a
// creature uses once the manager is gone. The first step comes before most checks, since Start
// collects the tagged creatures then. The registry holds nodes in spawn order and `selected` is an
// index into it, so a test can plant an index and compare the creature that comes back.
TEST(ManagerRegistry, StartTakesTaggedCreaturesDropsClonesAndLaterSpawnsRegisterOnce) {
    CreatureWorld w;
    auto& a = w.Spawn({0, 5, 0});
    auto& clone = w.Spawn({5, 5, 0});
    clone.GetNode().SetName("creature(Clone)");
    auto& b = w.Spawn({10, 5, 0});
    w.Steps(1);
    ASSERT_EQ(w.manager->creaturesList.size(), 2u);
    EXPECT_EQ(w.manager->creaturesList[0].Get(), &a.GetNode());
    EXPECT_EQ(w.manager->creaturesList[1].Get(), &b.GetNode());

    auto& late = w.Spawn({15, 5, 0});
    w.manager->Register(late.GetNode());
    w.manager->Register(late.GetNode());
    EXPECT_EQ(w.manager->creaturesList.size(), 3u);

    struct Case {
        int selected;
        bool active;
        Creature* expected;
    };
    // With the clone dropped the list is a, b, late. Indices 3 and -1 fall off either end, and 1
    // names b, which is inactive in that row, so the answer is null.
    const Case cases[] = {{0, true, &a},
                          {2, true, &late},
                          {3, true, nullptr},
                          {-1, true, nullptr},
                          {1, false, nullptr}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.selected);
        w.manager->selected = k.selected;
        b.GetNode().SetActive(k.active);
        EXPECT_EQ(w.manager->SelectedCreature(), k.expected);
    }
}

TEST(ManagerRegistry, PlayerStatusReadsZeroWithoutAPlayerAndTheValuesWithOne) {
    CreatureWorld w;
    auto& player = w.Spawn({0, 5, 0}, false);
    w.Steps(1);
    EXPECT_EQ(w.manager->ReturnCurrentHealth(), 0);
    player.health = 40, player.stamina = 30, player.food = 20, player.water = 10;
    // Being in the registry does not make a creature the player: the reading above was 0 until
    // this reference was set.
    w.manager->currentPlayerCreature = Ref<Creature>(&player);
    EXPECT_EQ(w.manager->ReturnCurrentHealth(), 40);
    EXPECT_EQ(w.manager->ReturnCurrentStamina(), 30);
    EXPECT_EQ(w.manager->ReturnCurrentFood(), 20);
    EXPECT_EQ(w.manager->ReturnCurrentWater(), 10);
    float height = 0;
    EXPECT_FALSE(w.manager->SampleTerrainHeight({0, 0, 0}, height)) << "the scene has no terrain";
}

TEST(ManagerDefaults, ACreatureWithoutAManagerAssumesTheManagersDefaults) {
    CreatureWorld w;
    w.manager->waterAlt = 3;
    auto& withManager = w.Spawn({0, 5, 0});
    w.Steps(1);
    EXPECT_EQ(withManager.waterSurfaceY, 3);
    w.manager->GetNode().Destroy();
    w.Steps(1);
    // Spawned a step after the manager was destroyed. Its waterAlt was 3, so the default cannot be
    // a leftover.
    auto& alone = w.Spawn({5, 5, 0});
    w.Steps(1);
    EXPECT_EQ(alone.waterSurfaceY, Manager::kDefaultWaterAlt);
}

}  // namespace
}  // namespace dinosim
