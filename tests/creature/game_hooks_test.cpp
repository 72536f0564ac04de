// The creature's calls into the game around it: nothing happens (and nothing breaks) while no
// game flow has registered hooks; registered hooks hear each call until they unregister.
#include "creature/game_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creature/test_creature.h"
#include "platform/physics/physics_types.h"

namespace dinosim {
namespace {

using testing::CreatureWorld;

struct RecordingHooks : GameHooks {
    std::vector<std::string> calls;
    void ShowRevive() override { calls.push_back("revive"); }
    void ShowConsumeButton(bool visible, ConsumeButton button) override {
        calls.push_back(std::string(visible ? "show " : "hide ") +
                        std::string(ConsumeButtonName(button)));
    }
    void AttachSledge(Creature& c) override { calls.push_back("sledge " + c.GetNode().name()); }
    void AttachSledgeTarget(Creature& c) override {
        calls.push_back("target " + c.GetNode().name());
    }
};

// Plays the three moments the creature layer reports today: the player's death, the sledge
// set-up of a sledging player and of a ridable creature, and walking off a dead AI creature.
void PlayTheCalls(CreatureWorld& w) {
    auto& player = w.Spawn({0, 5, 0}, false);
    player.GetNode().SetName("player");
    auto& ridable = w.Spawn({5, 5, 0});
    ridable.GetNode().SetName("ridable");
    Node& points = ridable.GetNode().CreateChild("points");
    w.Steps(1);

    player.thisCreatureCanSledge = true;
    player.InitializeSledge();
    ridable.canSledge_ON_thisCreature = true;
    ridable.sledgePointsObject = points.Self();
    points.SetActive(false);
    ridable.InitializeSledge();
    EXPECT_TRUE(points.activeSelf()) << "a ridable creature shows its anchor points";

    ridable.Die(false);
    Collision contact;
    contact.collider = player.GetNode().GetComponent<Collider>();
    ridable.OnCollisionExit(contact);
    player.Die(true);
}

TEST(GameHooks, EveryCallDoesNothingWithoutRegisteredHooks) {
    CreatureWorld w;
    PlayTheCalls(w);
    EXPECT_EQ(detail::GameHooksCount(), 0);
}

TEST(GameHooks, RegisteredHooksHearEachCallUntilTheyUnregister) {
    CreatureWorld w;
    RecordingHooks hooks, second;
    RegisterGameHooks(hooks);
    RegisterGameHooks(hooks);  // once only
    RegisterGameHooks(second);
    PlayTheCalls(w);
    const std::vector<std::string> expected = {"sledge player", "target ridable", "hide Eat",
                                               "revive"};
    EXPECT_EQ(hooks.calls, expected);
    EXPECT_EQ(second.calls, expected);

    UnregisterGameHooks(hooks);
    UnregisterGameHooks(second);
    hooks.calls.clear();
    PlayTheCalls(w);
    EXPECT_TRUE(hooks.calls.empty());
}

}  // namespace
}  // namespace dinosim
