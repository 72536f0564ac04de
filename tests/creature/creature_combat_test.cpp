// Combat: the damage of a hit by mass, multipliers and hit zone; the knock-back; the cooldown;
// provocation by the player's strike; the carcass tug; obstacles; the water triggers; the sledge
// bite.
#include <gtest/gtest.h>

#include <array>
#include <span>

#include "creature/ai/behavior_census.h"
#include "creature/combat_damage.h"
#include "creature/test_creature.h"
#include "platform/core/layers.h"
#include "platform/physics/box_collider.h"

namespace dinosim {
namespace {

using testing::BareCreature;
using testing::CreatureWorld;

// Two creatures a few metres apart, each with the four kinds of zone collider on its body.
struct Fight {
    // Declared before the references, since members are initialised in declaration order and the
    // creatures are spawned from this world.
    CreatureWorld w;
    BareCreature& attacker;
    BareCreature& victim;
    std::array<ContactPoint, 1> contact{};

    // The two stand four units apart along z, so nothing here relies on the physics engine finding
    // a contact. Zones and species are in place before the first step, the one that runs Start;
    // the attack flag is set after it.
    Fight() : attacker(w.Spawn({0, 5, -2})), victim(w.Spawn({0, 5, 2})) {
        for (BareCreature* c : {&attacker, &victim}) {
            for (const char* zone : {"jaw_lower", "head", "root", "tail"}) {
                Node& n = c->GetNode().CreateChild(zone);
                n.AddComponent<BoxCollider>().SetSize(Vec3(0.3f));
            }
            // Both get one species, so a test that needs different kinds has to change one of
            // them.
            c->specie = "Test";
        }
        w.Steps(1);
        attacker.onAttack = true;
        contact[0].point = {0, 5, 1};
        contact[0].normal = {0, 0, 1};  // from the attacker toward the victim
    }

    // `name` must be one of the four zones made in the constructor, because the lookup result is
    // dereferenced unchecked.
    Collider* Zone(BareCreature& c, const char* name) {
        return c.GetNode().FindDeep(name)->GetComponent<Collider>();
    }
    // The attacker's jaw touches the victim's `zone`.
    void Touch(const char* zone) {
        // The collision is described from the victim's side: `collider` is the other party's,
        // `thisCollider` its own. ManageCollision is then called directly, without a physics step.
        Collision col;
        col.collider = Zone(attacker, "jaw_lower");
        col.thisCollider = Zone(victim, zone);
        col.rigidbody = attacker.body.Get();
        col.contacts = contact;
        victim.ManageCollision(col, victim.source, nullptr, nullptr, nullptr, nullptr);
    }
};

TEST(HitDamage, MassesAndMultipliersWithinTheLimits) {
    struct Case {
        float attackerMass, damage, victimMass, armor, expected;
    };
    // Expected is attackerMass × damage / (victimMass × armor), held within 10 to 100: 30 / 1
    // stays 30, while 50 × 4 = 200 comes down to 100. Zero divisors need their own answer, as 0 /
    // 0 is not a number and would slip through a plain clamp.
    const Case cases[] = {
        {1, 1, 1, 1, 10},      // ratio 1: the floor
        {30, 1, 1, 1, 30},     //
        {200, 1, 1, 1, 100},   // clamped
        {10, 2, 4, 0.5f, 10},  // 20 / 2
        {50, 4, 1, 1, 100},    //
        {1, 1, 0, 1, 100},     // no mass to take the hit: the most a hit does
        {1, 1, 1, 0, 100},     // no armour at all
        {0, 1, 0, 1, 10},      // nothing against nothing: the least
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.attackerMass << "×" << k.damage << " / "
                                          << k.victimMass << "×" << k.armor);
        EXPECT_FLOAT_EQ(HitDamage(k.attackerMass, k.damage, k.victimMass, k.armor), k.expected);
    }
}

TEST(ManageCollision, HealthLostByZoneAndDiet) {
    struct Case {
        const char* zone;
        bool herbivore;
        float attackerMass;
        float lost;
    };
    // A jaw hit costs the full damage whatever the victim's diet. On the head or tail a herbivore
    // loses a tenth of it, so a mass of 30 costs 3 instead of 30. The root costs nothing.
    const Case cases[] = {
        {"jaw_lower", false, 1, 10}, {"jaw_lower", true, 1, 10}, {"head", false, 1, 10},
        {"head", true, 1, 1},        {"tail", true, 1, 1},       {"tail", false, 30, 30},
        {"head", true, 30, 3},       {"root", false, 30, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.zone << (k.herbivore ? " herbivore" : " carnivore"));
        Fight f;
        f.victim.herbivorous = k.herbivore;
        // Damage follows baseMass, whereas the knock-back test sets the mass of the physics body.
        f.attacker.baseMass = k.attackerMass;
        int damaged = 0;
        f.victim.onDamage.Subscribe([&] { ++damaged; });
        f.Touch(k.zone);
        EXPECT_FLOAT_EQ(f.victim.health, 100 - k.lost);
        // The event fires once per registered hit, even for the root, where no health is lost.
        EXPECT_EQ(damaged, 1);
        // The root registers contact but starts no cooldown.
        EXPECT_EQ(f.victim.lastHit, std::string(k.zone) == "root" ? 0 : 50);
        EXPECT_TRUE(f.victim.isCollided);
        EXPECT_EQ(f.victim.objCOL.Get(), &f.attacker.GetNode());
    }
}

TEST(ManageCollision, OneHitPerCooldownAndOnlyWhileTheAttackerStrikes) {
    Fight f;
    f.Touch("head");
    f.Touch("head");
    EXPECT_FLOAT_EQ(f.victim.health, 90);
    // Ends the cooldown by hand, so that the next touch can fail only because the attacker is not
    // striking.
    f.victim.lastHit = 0;
    f.attacker.onAttack = false;
    f.Touch("head");
    EXPECT_FLOAT_EQ(f.victim.health, 90);
    f.attacker.onAttack = true;
    // This hit lands without clearing lastHit again, which shows that the refused touch started no
    // cooldown.
    f.Touch("head");
    EXPECT_FLOAT_EQ(f.victim.health, 80);
}

TEST(ManageCollision, AKillingHitMarksTheVictimDeadOnce) {
    for (const bool byCarnivore : {true, false}) {
        SCOPED_TRACE(byCarnivore ? "a carnivore's hit" : "a herbivore's hit");
        Fight f;
        BehaviorCensus& census = BehaviorCensus::For(*f.w.manager);
        // 200 / 1 is capped at 100, exactly the victim's full health, so a single jaw hit kills
        // for either diet.
        f.attacker.baseMass = 200;
        f.attacker.herbivorous = !byCarnivore;
        int deaths = 0;
        f.victim.onAIDeath.Subscribe([&] { ++deaths; });
        f.Touch("jaw_lower");
        EXPECT_FLOAT_EQ(f.victim.health, 0);
        EXPECT_TRUE(f.victim.isDead);
        EXPECT_EQ(deaths, 1);
        // A dead victim still takes the shove and the cooldown, but no more damage or events.
        f.victim.lastHit = 0;
        // Without the reset above, the cooldown would stop this touch and the checks on a dead
        // victim would prove nothing.
        f.Touch("jaw_lower");
        EXPECT_EQ(f.victim.lastHit, 50);
        EXPECT_EQ(deaths, 1);
        // Still one kill after two touches. The carnivore count goes by the attacker's diet, not
        // the victim's.
        EXPECT_EQ(census.totals.kills, 1);
        EXPECT_EQ(census.totals.killsByCarnivores, byCarnivore ? 1 : 0);
    }
}

TEST(ManageCollision, KnockBackAwayFromTheHeadTowardTheJawNoneInWater) {
    struct Case {
        const char* zone;
        bool inWater;
        float sign;  // of the victim's speed along the contact normal
    };
    for (const Case& k : {Case{"head", false, 1}, Case{"tail", false, 1},
                          Case{"jaw_lower", false, -1}, Case{"head", true, 0}}) {
        SCOPED_TRACE(k.zone);
        Fight f;
        f.attacker.body->SetMass(8);
        // Clears whatever speed the fixture's first step left, so that only the push is measured.
        f.victim.body->SetVelocity(Vec3(0));
        f.victim.isInWater = k.inWater;
        f.Touch(k.zone);
        // The push shows up in the velocity only once a physics step has integrated it.
        f.w.Steps(1);
        const float along = f.victim.body->velocity().z;
        // 0.25 × 8 = 2 units of acceleration for one 0.02 s step.
        if (k.sign == 0) {
            EXPECT_NEAR(along, 0, 1e-4);
        } else {
            // Multiplying by the sign lets one check serve both directions: a jaw hit gives about
            // −0.04, and −0.04 × −1 is the expected 0.04.
            EXPECT_NEAR(along * k.sign, 2 * 0.02f, 0.01f);
        }
    }
}

TEST(ManageCollision, ThePlayersStrikeProvokesItsTarget) {
    struct Case {
        const char* name;
        bool sameSpecies, canAttack;
        const char* playerBehavior;
        const char* targetBehavior;
    };
    const Case cases[] = {
        {"armed creature of another kind", false, true, "Battle", "Battle"},
        {"harmless creature of another kind", false, false, "Battle", "ToFlee"},
        {"one of the player's kind", true, true, "Contest", "Contest"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fight f;
        // The roles are swapped: the player's creature is the one whose ManageCollision runs, and
        // useAI = false is what makes it the player's.
        BareCreature& player = f.victim;  // the player's creature touches with its jaw...
        BareCreature& target = f.attacker;
        player.useAI = false;
        player.onAttack = true;
        // With the target not striking, the player's attack alone has to cause the change of
        // behaviour.
        target.onAttack = false;
        target.canAttack = k.canAttack;
        if (!k.sameSpecies) target.specie = "Other";
        target.posTGT = {5, 0, 5};
        f.Touch("head");
        EXPECT_EQ(player.behavior, k.playerBehavior);
        EXPECT_EQ(target.behavior, k.targetBehavior);
        // Both sides are committed for the same 500 counts and made each other's target below,
        // whichever behaviours were chosen.
        EXPECT_EQ(target.behaviorCount, 500);
        EXPECT_EQ(player.behaviorCount, 500);
        EXPECT_EQ(target.objTGT.Get(), &player.GetNode());
        EXPECT_EQ(player.objTGT.Get(), &target.GetNode());
    }
}

TEST(ManageCollision, AnEaterTugsTheCarcassTowardItEvery25Steps) {
    Fight f;
    f.victim.isDead = true;
    f.victim.health = 0;
    // An attacking creature would take the damage path; eating without striking is what leads to
    // the tug.
    f.attacker.onAttack = false;
    f.attacker.isConstrained = true;  // eating
    f.victim.body->SetVelocity(Vec3(0));
    f.Touch("tail");
    // Half the 50 that a damaging hit sets.
    EXPECT_EQ(f.victim.lastHit, 25);
    f.w.Steps(1);
    // The eater faces +z; the carcass is pulled back toward it.
    EXPECT_LT(f.victim.body->velocity().z, -0.01f);
    // Read again rather than taken as 25, because the step in between may have counted it down; a
    // second tug would write 25 anew.
    const float lastHit = f.victim.lastHit;
    f.Touch("tail");
    EXPECT_EQ(f.victim.lastHit, lastHit);  // no tug during the cooldown
}

// A wall in the way is an obstacle; the floor under the body (a contact facing up) is not, and
// touching only floor again clears a wall met before.
TEST(ManageCollision, ObstaclesAreRecordedUnlessTheyAreTheGoalOrTheFloor) {
    Fight f;
    Node& rock = f.w.engine.activeScene().CreateNode("rock");
    rock.AddComponent<BoxCollider>();
    Collision col;
    col.collider = rock.GetComponent<Collider>();
    col.thisCollider = f.Zone(f.victim, "head");
    // Reuses one collision and swaps its contacts. Its rigidbody stays unset, since the rock has
    // only a collider.
    auto touch = [&](std::span<const ContactPoint> contacts) {
        col.contacts = contacts;
        f.victim.ManageCollision(col, f.victim.source, nullptr, nullptr, nullptr, nullptr);
    };
    touch(f.contact);
    EXPECT_EQ(f.victim.objCOL.Get(), &rock);
    EXPECT_EQ(f.victim.posCOL, f.contact[0].point);
    // An obstacle fills objCOL and posCOL but does not raise isCollided, unlike a creature's hit.
    EXPECT_FALSE(f.victim.isCollided);

    // After normalising, the slope's upward part is about 0.89 and the wall's about 0.45, so the
    // floor limit must lie between them. The floor comes first in the list to show that the wall
    // is found, and its point used, whatever the order.
    std::array<ContactPoint, 2> floorAndWall{};
    floorAndWall[0].point = {0, 4, 2};
    floorAndWall[0].normal = glm::normalize(Vec3(0, 1, 0.5f));  // a gentle slope
    floorAndWall[1].point = {0.5f, 5, 2.5f};
    floorAndWall[1].normal = glm::normalize(Vec3(-1, 0.5f, 0));  // steeper than floor
    touch(floorAndWall);
    EXPECT_EQ(f.victim.objCOL.Get(), &rock);
    EXPECT_EQ(f.victim.posCOL, floorAndWall[1].point);
    touch(std::span(floorAndWall).first(1));
    EXPECT_EQ(f.victim.objCOL.Get(), nullptr);
    // Zeroed so that a floor-only touch writing a position would be noticed.
    f.victim.posCOL = Vec3(0);
    touch(std::span(floorAndWall).first(1));
    EXPECT_EQ(f.victim.objCOL.Get(), nullptr);
    EXPECT_EQ(f.victim.posCOL, Vec3(0));

    // The same wall contact was recorded at the start of the test; objCOL is empty by now, so
    // staying empty is due to the rock being the goal.
    f.victim.objTGT = rock.Self();
    touch(f.contact);
    EXPECT_EQ(f.victim.objCOL.Get(), nullptr);
}

TEST(ManageCollision, ATouchByACreatureThatIsNotTheGoalTurnsTheHeadToward) {
    Fight f;
    f.attacker.onAttack = false;
    Node& head = f.attacker.GetNode().CreateChild("Head");
    // The offset keeps the head away from the root, so the check below tells which of the two
    // positions was used.
    head.SetLocalPosition({0, 2, 1});
    f.attacker.Head = head.Self();
    f.Touch("tail");
    EXPECT_EQ(f.victim.lookTGT, head.position());
    f.victim.objTGT = f.attacker.GetNode().Self();
    // Cleared so that a fresh write would show, now that the toucher is the goal.
    f.victim.lookTGT = Vec3(0);
    f.Touch("tail");
    EXPECT_EQ(f.victim.lookTGT, Vec3(0));
}

TEST(WaterTrigger, OnlyThePlayersCreatureNearWaterOnly) {
    CreatureWorld w;
    BareCreature& player = w.Spawn({0, 5, 0}, false);
    BareCreature& ai = w.Spawn({9, 5, 0}, true);
    Node& lake = w.engine.activeScene().CreateNode("Lake");
    lake.SetLayer(Layers::kWater);
    auto& water = lake.AddComponent<BoxCollider>();
    water.SetTrigger(true);
    Node& bush = w.engine.activeScene().CreateNode("Bush");
    auto& other = bush.AddComponent<BoxCollider>();
    other.SetTrigger(true);
    w.Steps(1);

    // Only the water or bush collider is filled in, and the handlers are called directly, so the
    // creatures need not overlap the triggers.
    TriggerEvent inWater{nullptr, &water, nullptr};
    TriggerEvent inBush{nullptr, &other, nullptr};
    // The bush is a trigger too but not on the water layer. It goes first, while the flag is still
    // false, so a wrong reaction would show.
    player.OnTriggerEnter(inBush);
    EXPECT_FALSE(player.isNearWater);
    player.OnTriggerEnter(inWater);
    ai.OnTriggerEnter(inWater);
    EXPECT_TRUE(player.isNearWater);
    EXPECT_FALSE(ai.isNearWater);
    player.OnTriggerExit(inWater);
    EXPECT_FALSE(player.isNearWater);
    // Staying in the water sets the flag again after the exit cleared it, so it does not depend on
    // a new enter event.
    player.OnTriggerStay(inWater);
    EXPECT_TRUE(player.isNearWater);
}

TEST(SledgeDamage, BitesTwoWithoutKilling) {
    CreatureWorld w;
    BareCreature& c = w.Spawn({0, 5, 0});
    w.Steps(1);
    // Two bites of 2 take 3 to 1 and then to 0 rather than −1, which covers the lower limit as
    // well.
    c.health = 3;
    int damaged = 0;
    c.onDamage.Subscribe([&] { ++damaged; });
    c.SledgeDamage();
    c.SledgeDamage();
    EXPECT_FLOAT_EQ(c.health, 0);
    // Checked before another step runs, because the status update turns zero health into death.
    EXPECT_FALSE(c.isDead);
    EXPECT_EQ(damaged, 2);
}

}  // namespace
}  // namespace dinosim
