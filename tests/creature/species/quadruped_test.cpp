// The four-legged families (quadrupeds, sauropods, sprawlers on land): gait pushes per species,
// sounds once per cycle at their frames, death marked at the "Die" frame, attack and rest
// windows, the lean into a running turn, which states each species tests, and the constants
// each species passes against its data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/animation/species_controller.h"
#include "creature/creature_clips.h"
#include "creature/species/quadruped.h"
#include "creature/species/sauropod.h"
#include "creature/species/sprawler.h"
#include "creature/test_creature.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/physics/box_collider.h"

namespace dinosim {
namespace {

// Fifty of these steps make one 1 s clip cycle, and AfterStep integrates over the same length, so
// the sound counts and the expected velocities both depend on this value.
constexpr float kStep = 0.02f;

// Velocity after one step of an acceleration `a` on a body with linear drag `drag`.
float AfterStep(float a, float drag) {
    // The drag is applied implicitly, after the push is added, and the body is taken to start at
    // rest. A push of 15 at drag 4 gives 0.3 / 1.08, about 0.278 m/s.
    return a * kStep / (1 + drag * kStep);
}

// --- a four-legged test creature -----------------------------------------------------------------

// A limb of three bones hanging from the root bone, with two toe bones under the foot.
void Limb(Node& rootBone, const char* upper, const char* middle, const char* foot, float x,
          float z) {
    // Each bone is placed relative to its parent, so the foot ends 0.95 below the root bone (0.5 +
    // 0.45). The toe tip sits 0.1 ahead of the foot, which gives the foot a forward direction.
    Node& a = rootBone.CreateChild(upper);
    a.SetLocalPosition({x, 0, z});
    Node& b = a.CreateChild(middle);
    b.SetLocalPosition({0, -0.5f, 0});
    Node& c = b.CreateChild(foot);
    c.SetLocalPosition({0, -0.45f, 0});
    c.CreateChild("Toe").CreateChild("ToeTip").SetLocalPosition({0, 0, 0.1f});
}

// Turns a bare test creature into a four-legged one of its species: the model named after the
// species with the bones the family looks up, a controller with every state of the family's
// table, clips, and the species data's speeds.
void Dress(Quadruped& c) {
    const std::string& species = c.behaviour().species;
    Node& root = c.GetNode();
    // The model must be the first child of the creature's node and must already hold a "Root"
    // bone, because both lookups are dereferenced directly. Everything added below hangs from that
    // bone.
    Node& model = *root.GetChild(0);
    model.SetName(species);
    Node& rootBone = *model.Find("Root");
    Node& head = rootBone.CreateChild("Neck0").CreateChild("Head");
    head.SetLocalPosition({0, 0.3f, 0.8f});
    head.CreateChild("Jaw").CreateChild("Tip").SetLocalPosition({0, 0, 0.3f});
    rootBone.CreateChild("Tail0").SetLocalPosition({0, 0, -0.6f});
    // Right limbs lie at +X and left ones at -X, hind limbs at -Z and forelimbs at +Z, to match a
    // body that faces +Z.
    Limb(rootBone, "Right_Hips", "Right_Leg", "Right_Foot0", 0.3f, -0.5f);
    Limb(rootBone, "Left_Hips", "Left_Leg", "Left_Foot0", -0.3f, -0.5f);
    Limb(rootBone, "Right_Arm0", "Right_Arm1", "Right_Hand", 0.3f, 0.5f);
    Limb(rootBone, "Left_Arm0", "Left_Arm1", "Left_Hand", -0.3f, 0.5f);
    // The controller gets every state the family's table names, not just those this species owns,
    // so a test may play any of them. Which states a species really has is checked separately
    // through SpeciesStates.
    c.anm->SetController(testing::ControllerWithStates(species, c.behaviour().stateNames));
    testing::AddClipLibrary(root, c.behaviour(), 0.1f);
    testing::GiveSpeeds(c, species);
    // Frictionless, so a contact with the ground never eats into a measured push.
    root.GetComponent<CapsuleCollider>()->SetFriction(0);
}

// Dry, flat ground the body ray finds, and corpses that stay.
struct FourLeggedWorld : testing::CreatureWorld {
    FourLeggedWorld() {
        // With raycasts on, the creature has to find the ground box itself. The biped tests differ
        // here: they set isOnGround and posY by hand before each step.
        manager->useRaycast = true;
        manager->waterAlt = -10;
        manager->timeAfterDead = 0;
        Node& ground = engine.activeScene().CreateNode("Ground");
        // The box is 1 high and centred at -0.5, so its top face lies exactly at y = 0. The water
        // level of -10 is then well below anything that stands on it.
        ground.SetPosition({0, -0.5f, 0});
        auto& box = ground.AddComponent<BoxCollider>();
        box.SetSize({400, 1, 400});
        box.SetFriction(0);
    }

    // A player-controlled creature standing on the ground, settled for a few steps.
    template <class S>
    S& Stand() {
        // The spawn point is 2 cm above the ground. Dress must run before the first step so that
        // the bones, controller and speeds are in place when the creature first updates. The five
        // steps then give it 0.1 s to come to rest.
        S& c = Spawn<S>({0, 0.02f, 0}, false);
        Dress(c);
        Steps(5);
        return c;
    }

    // This returns a reference to the backend's own record, so it shows later plays too and is
    // emptied by ClearPlays. Take a count before clearing.
    const std::vector<PlayRecord>& plays() {
        return AudioSystem::Ensure(engine).nullBackend()->plays();
    }
    void ClearPlays() { AudioSystem::Ensure(engine).nullBackend()->ClearPlays(); }
};

// Wrapping Stand in a function that returns the base type gives every species the same signature,
// so the tables below can hold plain function pointers.
template <class S>
Quadruped& StandAs(FourLeggedWorld& w) {
    return w.Stand<S>();
}
using Spawner = Quadruped& (*)(FourLeggedWorld&);

// States are named by species and state joined with a bar, so "Walk" on a Kent plays "Kent|Walk".
// The time is a fraction of the clip: 0.1 is a tenth of the way through.
void Play(Quadruped& c, const char* state, float t) {
    c.anm->Play(c.behaviour().species + "|" + state, 0, t);
}

// --- gait pushes ---------------------------------------------------------------------------------

TEST(FourLeggedGaits, PushesOfEachGaitAreTheSpeciesDataSpeeds) {
    struct Species {
        const char* name;
        Spawner spawn;
        float walk, run, back, strafe;
    };
    // These numbers are written out, while Dress gives the creature the speeds from the species
    // data. A change to a speed in the data therefore has to be repeated here.
    const Species table[] = {
        {"Anky", &StandAs<Anky>, 15, 60, 15, 8},    {"Steg", &StandAs<Steg>, 15, 60, 15, 8},
        {"Kent", &StandAs<Kent>, 15, 60, 15, 8},    {"Tric", &StandAs<Tric>, 18, 100, 10, 8},
        {"Styra", &StandAs<Styra>, 15, 100, 10, 8}, {"Proto", &StandAs<Proto>, 15, 80, 15, 8},
        {"Para", &StandAs<Para>, 15, 80, 15, 8},    {"Oura", &StandAs<Oura>, 15, 80, 15, 8},
        {"Igua", &StandAs<Igua>, 15, 80, 15, 8},    {"Brach", &StandAs<Brach>, 15, 30, 15, 5},
        {"Arge", &StandAs<Arge>, 12, 30, 11, 5},    {"Dime", &StandAs<Dime>, 18, 60, 15, 8},
        {"Sarco", &StandAs<Sarco>, 30, 75, 20, 8},
    };
    for (const Species& s : table) {
        SCOPED_TRACE(s.name);
        FourLeggedWorld w;
        Quadruped& c = s.spawn(w);
        // The expected speeds assume the grounded drag of 4, so contact with the ground is a
        // precondition. A failed ASSERT leaves the whole test, which also skips the species after
        // this one.
        ASSERT_TRUE(c.isOnGround);
        // Both directions are read once and serve every row, so the rows rely on the creature
        // keeping its heading from one gait to the next.
        const Vec3 fwd = c.GetNode().forward(), right = c.GetNode().right();
        const struct {
            const char* state;
            float t;
            Vec3 dir;
            float force;
        } gaits[] = {
            {"Walk", 0.1f, fwd, s.walk},
            {"WalkGrowl", 0.1f, fwd, s.walk},
            {"Run", 0.1f, fwd, s.run},
            {"Step1+", 0.2f, fwd, s.walk},
            {"Step1-", 0.6f, -fwd, s.back},
            {"Step1-", 0.2f, fwd, 0},  // outside its window
            {"Strafe1-", 0.1f, right, s.strafe},
            {"Strafe1+", 0.1f, -right, s.strafe},
            {"Idle1A", 0.1f, fwd, 0},
        };
        // The rows share one creature. Only the state and the velocity are reset between them, and
        // anything else carries over in table order.
        for (const auto& g : gaits) {
            SCOPED_TRACE(g.state);
            Play(c, g.state, g.t);
            // AfterStep holds only from rest. Without this reset, the speed left by the row before
            // would be added: a Kent's run alone leaves 60 × 0.02 / 1.08, about 1.11 m/s.
            c.body->SetVelocity(Vec3(0));
            w.Steps(1);
            const Vec3 v = c.body->velocity();
            // The vertical part is dropped because contact with the ground can disturb it, and a
            // gait is judged by its push along the ground.
            const Vec3 flat(v.x, 0, v.z);
            // The 4 is the grounded drag. The tolerance below grows with the result: a walk of 15
            // may be off by about 0.0011 m/s, a row without a push by only 0.0005.
            const float expected = AfterStep(g.force, 4);
            // (the contacts of a body resting on its zones leave a fraction of a mm/s)
            EXPECT_NEAR(glm::dot(flat, g.dir), expected, 0.002 * expected + 5e-4);
            // Subtracting the part along the expected direction leaves the sideways drift. This
            // catches a strafe that also pushes forward, which the check above would miss.
            EXPECT_NEAR(glm::length(flat - g.dir * glm::dot(flat, g.dir)), 0, 1e-3);
        }
    }
}

TEST(FourLeggedGaits, TailSwingersLeanIntoARunningTurnOthersStayUpright) {
    const struct {
        const char* name;
        Spawner spawn;
        bool leans;
    } table[] = {{"Kent", &StandAs<Kent>, true},
                 {"Anky", &StandAs<Anky>, true},
                 {"Tric", &StandAs<Tric>, false},
                 {"Brach", &StandAs<Brach>, false}};
    for (const auto& s : table) {
        SCOPED_TRACE(s.name);
        FourLeggedWorld w;
        Quadruped& c = s.spawn(w);
        Play(c, "Run", 0.1f);
        c.spineX = 5;  // turning: the roll heads for 10 × 5 by a tenth, so about 5
        w.Steps(1);
        if (s.leans) {
            EXPECT_GT(c.roll, 4);
            EXPECT_LE(c.roll, 5);
        } else {
            // The comparison is exact, since a species that does not lean must leave the roll at
            // zero rather than merely keep it small.
            EXPECT_EQ(c.roll, 0);
        }
    }
}

// --- sounds --------------------------------------------------------------------------------------

TEST(FourLeggedSounds, EachSoundPlaysOncePerCycleAtItsFrame) {
    const struct {
        const char* name;
        Spawner spawn;
        const char* state;
        std::vector<std::string> clips;  // any of these counts
        int perCycle;
    } table[] = {
        {"Kent walking: two footfalls", &StandAs<Kent>, "Walk", {"Medstep"}, 2},
        {"Kent calling while walking", &StandAs<Kent>, "WalkGrowl", {"Kent1", "Kent2"}, 1},
        {"Brach running: giant footfalls", &StandAs<Brach>, "Run", {"Bigstep"}, 2},
        {"Tric sniffing at three frames", &StandAs<Tric>, "Idle1C", {"Sniff2"}, 3},
        {"Oura breathing while seated", &StandAs<Oura>, "SitIdle", {"Idlecarn"}, 1},
        {"Dime biting in a standing attack", &StandAs<Dime>, "IdleAtk1", {"Bite"}, 1},
        {"Steg swinging its tail: no bite", &StandAs<Steg>, "IdleAtk1", {"Bite"}, 0},
    };
    // Several cycles are played so that a cue that fires only the first time, or twice where the
    // clip wraps round, changes the total.
    constexpr int kCycles = 3;
    for (const auto& s : table) {
        SCOPED_TRACE(s.name);
        FourLeggedWorld w;
        Quadruped& c = s.spawn(w);
        // The state starts at 0 so that whole cycles are counted, and the record is cleared
        // afterwards to drop sounds made while settling. Kent's walk then has to give 2 × 3 = 6
        // footfalls in 150 steps.
        Play(c, s.state, 0);
        w.ClearPlays();
        w.Steps(50 * kCycles);  // 50 steps of 0.02 s per one-second cycle
        const auto count =
            std::count_if(w.plays().begin(), w.plays().end(), [&](const PlayRecord& p) {
                // A call may use either of two voice clips, so a play counts if its clip is any in
                // the row's list. The row with a count of 0 checks that its clip stays silent.
                return std::find(s.clips.begin(), s.clips.end(), p.clip) != s.clips.end();
            });
        EXPECT_EQ(count, s.perCycle * kCycles);
    }
}

TEST(FourLeggedSounds, AWalkerIsMarkedDeadOnlyAtItsDieFrameAndGetsUpAlive) {
    const struct {
        const char* name;
        Spawner spawn;
        const char* die;
        int frame;
        const char* fallClip;
    } table[] = {
        {"Kent", &StandAs<Kent>, "Die1", 12, "Medstep"},
        {"Kent", &StandAs<Kent>, "Die2", 10, "Medstep"},
        {"Brach", &StandAs<Brach>, "Die1", 12, "Bigstep"},
        {"Igua", &StandAs<Igua>, "Die2", 10, "Largestep"},
        {"Sarco", &StandAs<Sarco>, "Die1", 12, "Largestep"},
    };
    for (const auto& s : table) {
        SCOPED_TRACE(std::string(s.name) + " " + s.die);
        FourLeggedWorld w;
        Quadruped& c = s.spawn(w);
        c.health = 0;  // died of thirst: the status update does not mark it dead
        c.water = 0;
        Play(c, s.die, 0);
        w.ClearPlays();
        int steps = 0;
        // Sixty steps are 1.2 s, longer than the 1 s clip, so every frame gets its chance and the
        // loop still ends if the mark never comes.
        while (!c.isDead && steps < 60) {
            w.Steps(1);
            ++steps;
            if (!c.isDead) {
                // No step may show the death frame while the creature still counts as alive.
                // Together with the check after the loop, this pins the mark to the first step on
                // that frame, neither earlier nor later.
                EXPECT_NE(c.currframe, s.frame);
            }
        }
        ASSERT_TRUE(c.isDead);
        EXPECT_EQ(c.currframe, s.frame);
        ASSERT_FALSE(w.plays().empty());
        // Only the last clip is compared, so other sounds may come before the fall. The emptiness
        // check above has to stay, because back() on an empty vector is undefined.
        EXPECT_EQ(w.plays().back().clip, s.fallClip);

        // Revived, the get-up state clears the mark.
        c.Revive(100, 50, 60, 70);
        // The get-up state is the death state's name with a minus sign, so "Die1" becomes "Die1-".
        // The temporary string lives until the call returns, and Play builds its own copy of the
        // name.
        Play(c, (std::string(s.die) + "-").c_str(), 0);
        w.Steps(1);
        EXPECT_FALSE(c.isDead);
    }
}

// --- attack and rest windows ---------------------------------------------------------------------

TEST(FourLeggedStates, AttackAndRestFlagsHoldExactlyWhileTheirStatePlays) {
    // A tail swing must raise both attack flags, while a horn charge or thumb stab raises only
    // onAttack.
    const struct {
        const char* name;
        Spawner spawn;
        const char* state;
        bool attack, tailAttack, constrained;
    } table[] = {
        {"Kent tail swing", &StandAs<Kent>, "IdleAtk1", true, true, false},
        {"Anky tail swing on the walk", &StandAs<Anky>, "WalkAtk2", true, true, false},
        {"Tric horn charge", &StandAs<Tric>, "RunAtk1", true, false, false},
        {"Igua thumb stab", &StandAs<Igua>, "IdleAtk2", true, false, false},
        {"Steg grazing", &StandAs<Steg>, "EatA", false, false, true},
        {"Proto asleep", &StandAs<Proto>, "Sleep", false, false, true},
        {"Para sitting down", &StandAs<Para>, "ToSit1", false, false, true},
        {"Brach reared up", &StandAs<Brach>, "Rear", false, false, true},
        {"Oura rising from rest", &StandAs<Oura>, "ToStand1", false, false, true},
    };
    for (const auto& s : table) {
        SCOPED_TRACE(s.name);
        FourLeggedWorld w;
        Quadruped& c = s.spawn(w);
        Play(c, s.state, 0.3f);
        w.Steps(1);
        EXPECT_EQ(c.onAttack, s.attack);
        EXPECT_EQ(c.onTailAttack, s.tailAttack);
        EXPECT_EQ(c.isConstrained, s.constrained);
        // One step in an idle state must drop all three flags, which shows that they are set
        // afresh from the current state and do not linger.
        Play(c, "Idle1A", 0);
        w.Steps(1);
        EXPECT_FALSE(c.onAttack || c.onTailAttack || c.isConstrained);
    }
}

TEST(FourLeggedStates, EachSpeciesControllerHasTheStatesItsCodesAndBodyCallFor) {
    // The family's table handles every state; which of them a species has is its controller's.
    const struct {
        const char* species;
        std::string state;
        bool expected;
    } table[] = {
        {"Kent", "Kent|IdleAtk1", true},  {"Kent", "Kent|ToSit1", false},
        {"Kent", "Kent|ToStand1", false}, {"Oura", "Oura|ToSit1", true},
        {"Oura", "Oura|ToStand1", true},  {"Oura", "Oura|IdleAtk1", false},
        {"Para", "Para|SitIdle", true},   {"Igua", "Igua|IdleAtk1", true},
        {"Brach", "Brach|Rear", true},    {"Brach", "Brach|ToStand1", false},
        {"Arge", "Arge|IdleAtk1", false}, {"Sarco", "Sarco|Swim", true},
        {"Sarco", "Sarco|Sleep", false},  {"Sarco", "Sarco|EatC", false},
        {"Dime", "Dime|Swim", false},     {"Dime", "Dime|Sleep", true},
    };
    for (const auto& k : table) {
        // The list comes straight from the species data, with no world or creature. Rows that
        // expect false matter as much as the others, as they catch a state given to a species that
        // should lack it.
        const std::vector<std::string> names = SpeciesStates(testing::ShippedSpecies(k.species));
        EXPECT_EQ(std::find(names.begin(), names.end(), k.state) != names.end(), k.expected)
            << k.state;
    }
}

// --- the code against the species data
// ------------------------------------------------------------

TEST(FourLeggedData, EverySpeciesPassesTheConstantsItsDataFileNames) {
    const struct {
        const char* name;
        // Each factory builds a bare object without a node or world, which is enough because only
        // its traits are read.
        std::function<std::unique_ptr<Quadruped>()> make;
    } table[] = {
        {"Anky", [] { return std::make_unique<Anky>(); }},
        {"Steg", [] { return std::make_unique<Steg>(); }},
        {"Kent", [] { return std::make_unique<Kent>(); }},
        {"Tric", [] { return std::make_unique<Tric>(); }},
        {"Styra", [] { return std::make_unique<Styra>(); }},
        {"Proto", [] { return std::make_unique<Proto>(); }},
        {"Para", [] { return std::make_unique<Para>(); }},
        {"Oura", [] { return std::make_unique<Oura>(); }},
        {"Igua", [] { return std::make_unique<Igua>(); }},
        {"Brach", [] { return std::make_unique<Brach>(); }},
        {"Arge", [] { return std::make_unique<Arge>(); }},
        {"Dime", [] { return std::make_unique<Dime>(); }},
        {"Sarco", [] { return std::make_unique<Sarco>(); }},
    };
    for (const auto& s : table) {
        SCOPED_TRACE(s.name);
        // The file is read directly and the stream checked first, so a missing file fails by name
        // instead of as a parse exception.
        std::ifstream in(std::string(DINOSIM_SOURCE_DIR) + "/assets/species/" + s.name + ".json");
        ASSERT_TRUE(in.good());
        const nlohmann::json data = nlohmann::json::parse(in);
        const std::unique_ptr<Quadruped> species = s.make();
        // The species is kept in a named pointer because the traits may refer into it and are used
        // to the end of the loop body.
        const Quadruped::Traits& t = species->traits();

        // The parsed data is const, so looking up a key cannot add it. Every key used here has to
        // exist in each species file.
        const nlohmann::json& codes = data["codes"];
        const ActionCodes& k = t.codes;
        // JSON arrays compare by length and order, so the file must list exactly four idle codes,
        // from idle1 to idle4.
        EXPECT_EQ(codes["idle"], nlohmann::json::array({k.idle1, k.idle2, k.idle3, k.idle4}));
        EXPECT_EQ(codes["eat"], k.eat);
        EXPECT_EQ(codes["drink"], k.drink);
        EXPECT_EQ(codes["sleep"], k.sleep);
        EXPECT_EQ(codes["rise"], k.rise);

        const nlohmann::json& head = data["head"];
        // Anything other than Quad is expected to read "Convex", so a further IK type would need
        // its own case here.
        EXPECT_EQ(data["ikType"], t.ik == IkType::Quad ? "Quad" : "Convex");
        // The number is parsed as a double and narrowed to float before comparing. A value such as
        // 0.1 would otherwise never equal the constant 0.1f.
        EXPECT_EQ(head["maxX"].get<float>(), t.maxX);
        EXPECT_EQ(head["maxY"].get<float>(), t.maxY);
        EXPECT_EQ(head["t"].get<float>(), t.headStep);

        // This compares two entries of the file with each other, not with the code: a species that
        // can swim must limit its head movement to the ground.
        EXPECT_EQ(head["canMoveHead"], data["canSwim"].get<bool>() ? "onGround" : "always");
    }
}

}  // namespace
}  // namespace dinosim
