// The small jumping bipeds (Troo, Dilo, Rap, Ovi, Galli, Comp): gait pushes per species, the
// take-off impulse and carries, the ground heading carried through the air, the jump attack that
// hangs in the air, the death frame and once-per-cycle footsteps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "creature/creature_clips.h"
#include "creature/manager.h"
#include "creature/species/jumper.h"
#include "creature/species/species_behaviour.h"
#include "creature/test_creature.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator_controller_builder.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/math/math.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {
namespace {

constexpr float kStep = 0.02f;
constexpr float kGroundDrag = 4;

// Velocity after one step of an acceleration `a` from rest at the grounded drag.
float AfterPush(float a) {
    return a * kStep / (1 + kGroundDrag * kStep);
}
// Velocity after one step of a velocity change `dv` from rest at the grounded drag.
float AfterKick(float dv) {
    return dv / (1 + kGroundDrag * kStep);
}

// A jumper built as its template would be: model node named as the species with the family's
// bones and a head (jaw, tip), rigid body without engine gravity, capsule, a controller holding
// every state of the family's table, voice and effects sources on their own nodes, every clip
// the table names, and the species data's speeds.
struct JumperWorld : testing::SpeciesWorld {
    template <class C>
    C& Spawn(const std::string& species, const std::vector<std::string>& extraStates = {}) {
        const SpeciesBehaviour& behaviour = LoadSpeciesBehaviour(Jumper::kFamily, species);
        Node& root = engine.activeScene().CreateNode("creature");
        root.SetTag("Creature");
        root.SetPosition({0, 20, 0});
        Node& model = root.CreateChild(species);
        Node& rootBone = model.CreateChild("Root");
        rootBone.SetLocalPosition({0, 1, 0});
        for (const std::string& bone : Jumper::BoneNames()) rootBone.CreateChild(bone);
        Node& head = rootBone.CreateChild("Head");
        head.CreateChild("Jaw").CreateChild("Tip");

        auto& rb = root.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        root.AddComponent<CapsuleCollider>().SetCenter({0, 1, 0});
        auto& animator = root.AddComponent<Animator>();
        animator.SetController(
            testing::ControllerWithStates(species, testing::StatesWith(behaviour, extraStates)));
        auto& voice = root.CreateChild("Voice").AddComponent<AudioSource>();
        auto& effects = root.CreateChild("Effects").AddComponent<AudioSource>();
        testing::AddClipLibrary(root, behaviour);

        C& c = root.AddComponent<C>();
        c.body = &rb;
        c.anm = &animator;
        c.source = {Ref<AudioSource>(&voice), Ref<AudioSource>(&effects)};
        c.Head = NodeRef(&head);
        c.SetDirector(&root.AddComponent<testing::HandsOffDirector>());
        testing::GiveSpeeds(c, species);
        return c;
    }

    // One frame of one physics step. Ground adaptation has no ground to find here, so the
    // test says where the creature stands before the step: on its goal height, or in the air.
    void Step(Creature& c, bool onGround) {
        c.isOnGround = onGround;
        c.posY = c.GetNode().position().y;
        engine.RunFrame(kStep);
    }

    // Plays `state` at `t` from rest, facing +Z, and runs one step.
    void StepIn(Creature& c, const std::string& state, float t, bool onGround, int move = 0) {
        c.GetNode().SetRotation(Quat(1, 0, 0, 0));
        c.body->SetVelocity(Vec3(0));
        c.anm->SetInteger(Creature::kMove, move);
        c.anm->Play(state, 0, t);
        Step(c, onGround);
    }
};

// Every jumper species, to table-drive what they share.
struct Species {
    std::string name;
    Jumper& (*spawn)(JumperWorld&, const std::string&, const std::vector<std::string>&);
    const SpeciesData& data() const { return testing::ShippedSpecies(name); }
    // The clip of the body falling on land.
    std::string LandClip() const {
        const SpeciesBehaviour& b = LoadSpeciesBehaviour(Jumper::kFamily, name);
        return b.voices[b.VoiceIndex("Die")].clips[1];
    }
};

template <class C>
Jumper& SpawnAs(JumperWorld& w, const std::string& name, const std::vector<std::string>& extra) {
    return w.Spawn<C>(name, extra);
}

const std::vector<Species>& Jumpers() {
    static const std::vector<Species> all{
        {"Troo", &SpawnAs<Troo>}, {"Dilo", &SpawnAs<Dilo>},   {"Rap", &SpawnAs<Rap>},
        {"Ovi", &SpawnAs<Ovi>},   {"Galli", &SpawnAs<Galli>}, {"Comp", &SpawnAs<Comp>},
    };
    return all;
}

TEST(Jumper, EachGaitPushesWithItsSpeciesForceInsideItsWindow) {
    enum Force { kNone, kWalk, kRun, kBack, kStrafe, kCarryRun, kCarryWalk };
    struct Gait {
        const char* state;
        float t;
        int move;
        Vec3 dir;  // creature faces +Z, its right is +X
        Force force;
    };
    const Gait gaits[] = {
        {"Walk", 0.3f, 1, kForward, kWalk},
        {"WalkGrowl", 0.3f, 1, kForward, kWalk},
        {"Run", 0.3f, 2, kForward, kRun},
        {"RunAtk1", 0.5f, 2, kForward, kRun},
        {"RunAtk2", 0.95f, 2, kForward, kNone},  // past 90 %: no more push
        {"IdleAtk3", 0.3f, 0, kForward, kNone},  // the lunge starts at 50 %
        {"IdleAtk3", 0.7f, 0, kForward, kRun},
        {"Step1-", 0.3f, -1, -kForward, kBack},
        {"Step1-", 0.6f, -1, -kForward, kNone},  // between the two back steps
        {"Step2-", 0.8f, -1, -kForward, kBack},
        {"Step2-", 0.95f, -1, -kForward, kNone},
        {"Strafe1-", 0.3f, 10, kRight, kStrafe},
        {"Strafe2-", 0.3f, -10, -kRight, kStrafe},
        // Take-off before its impulse: the carry along the ground heading depends on the gait.
        {"RunJumpStart", 0.2f, 2, kForward, kCarryRun},
        {"IdleJumpStart", 0.2f, 1, kForward, kCarryWalk},
        {"IdleJumpStart", 0.2f, 0, kForward, kNone},
        {"RunJumpEnd", 0.3f, 0, kForward, kCarryRun},
        {"IdleJumpEnd", 0.3f, 2, kForward, kNone},
    };
    for (const Species& sp : Jumpers()) {
        JumperWorld w;
        Jumper& c = sp.spawn(w, sp.name, {});
        const Pushes& k = sp.data().pushes;
        const JumpData& j = *sp.data().jump;
        const float forces[] = {0, k.walk, k.run, k.back, k.strafe, j.carryRun, j.carryWalk};
        for (const Gait& g : gaits) {
            const std::string state = sp.name + "|" + g.state;
            SCOPED_TRACE(state + " at " + std::to_string(g.t));
            w.StepIn(c, state, g.t, true, g.move);
            const Vec3 expected = g.dir * AfterPush(forces[g.force]);
            const Vec3 v = c.body->velocity();
            EXPECT_NEAR(v.x, expected.x, 1e-3);
            EXPECT_NEAR(v.y, 0, 1e-3);
            EXPECT_NEAR(v.z, expected.z, 1e-3);
        }
    }
}

TEST(Jumper, TakeOffMarksTheJumpThenKicksUpPastFortyPercent) {
    const struct {
        const char* species;
        float kick;  // with jumpMultiplier 2
    } cases[] = {{"Troo", 6}, {"Dilo", 6}, {"Rap", 3}, {"Ovi", 3}, {"Galli", 3}, {"Comp", 1.5f}};
    for (const Species& sp : Jumpers()) {
        const auto* k = std::find_if(std::begin(cases), std::end(cases),
                                     [&](const auto& c) { return sp.name == c.species; });
        ASSERT_NE(k, std::end(cases));
        for (const char* state : {"IdleJumpStart", "RunJumpStart"}) {
            SCOPED_TRACE(sp.name + "|" + state);
            JumperWorld w;
            Jumper& c = sp.spawn(w, sp.name, {});
            c.jumpMultiplier = 2;
            w.StepIn(c, sp.name + "|" + state, 0.3f, true);
            EXPECT_TRUE(c.onJump);
            EXPECT_NEAR(c.body->velocity().y, 0, 1e-4);

            w.StepIn(c, sp.name + "|" + state, 0.5f, true);
            EXPECT_FALSE(c.onJump);
            EXPECT_NEAR(c.body->velocity().y, AfterKick(k->kick), 1e-4);
        }
    }
}

TEST(Jumper, CarriesTheLastGroundHeadingThroughTheAir) {
    JumperWorld w;
    Troo& c = w.Spawn<Troo>("Troo");
    w.StepIn(c, "Troo|Idle1A", 0, true);
    EXPECT_TRUE(c.anm->GetBool(Creature::kOnGround));
    EXPECT_NEAR(glm::distance(c.dir, kForward), 0, 1e-5);

    // In the air and turned to face +X: the carry still follows the heading it left the ground on.
    c.GetNode().SetRotation(Euler(0, 90, 0));
    c.body->SetVelocity(Vec3(0));
    c.anm->SetInteger(Creature::kMove, 2);
    c.anm->Play("Troo|JumpIdle", 0, 0.3f);
    const float drag = c.body->drag();
    w.Step(c, false);
    EXPECT_FALSE(c.anm->GetBool(Creature::kOnGround));
    EXPECT_TRUE(c.isOnLevitation);
    EXPECT_NEAR(glm::distance(c.dir, kForward), 0, 1e-5);
    const Vec3 v = c.body->velocity();
    // Airborne and not taking off, a land animal keeps an eighth of its push.
    EXPECT_NEAR(v.z, 0.5f * 160 / 8 * kStep / (1 + drag * kStep), 1e-4);
    EXPECT_NEAR(v.x, 0, 1e-4);
}

TEST(Jumper, JumpAttackHangsInTheAirWhileOtherAirStatesFall) {
    const struct {
        const char* species;
        const char* state;
        float vy;  // vertical speed when the state starts
        bool hangs, attacks;
    } cases[] = {
        {"Troo", "JumpAtk", -5, true, true},
        {"Comp", "JumpAtk", -5, true, true},
        {"Rap", "JumpAtk", -5, true, true},
        {"Troo", "JumpIdle", -5, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.species) + "|" + k.state);
        const auto sp = std::find_if(Jumpers().begin(), Jumpers().end(),
                                     [&](const Species& s) { return s.name == k.species; });
        ASSERT_NE(sp, Jumpers().end());
        const std::string state = sp->name + "|" + k.state;
        JumperWorld w;
        Jumper& c = sp->spawn(w, sp->name, {});
        w.StepIn(c, sp->name + "|Idle1A", 0, true);  // grounded drag, as at take-off
        c.body->SetVelocity({0, k.vy, 0});
        c.anm->Play(state, 0, 0.1f);
        const float startY = c.GetNode().position().y;
        for (int i = 0; i < 25; ++i) {
            w.Step(c, false);
            EXPECT_EQ(c.onAttack, k.attacks);
        }
        const float y = c.GetNode().position().y;
        if (k.hangs) {
            EXPECT_NEAR(y, startY, 1e-3);
            EXPECT_GE(c.body->velocity().y, 0);
        } else {
            EXPECT_LT(y, startY - 1);
        }
    }
}

TEST(Jumper, JumpAttackRemovesOnlyTheFallNotTheRise) {
    JumperWorld w;
    Troo& c = w.Spawn<Troo>("Troo");
    w.StepIn(c, "Troo|Idle1A", 0, true);
    c.body->SetVelocity({0, 3, 0});
    c.anm->Play("Troo|JumpAtk", 0, 0.1f);
    const float startY = c.GetNode().position().y;
    w.Step(c, false);
    EXPECT_GT(c.body->velocity().y, 0);
    EXPECT_GT(c.GetNode().position().y, startY);
}

TEST(Jumper, LandingStopsTheVerticalSpeedAndTheJump) {
    for (const char* state : {"Troo|IdleJumpEnd", "Troo|RunJumpEnd"}) {
        SCOPED_TRACE(state);
        JumperWorld w;
        Troo& c = w.Spawn<Troo>("Troo");
        w.StepIn(c, "Troo|Idle1A", 0, true);
        c.body->SetVelocity({0, -6, 0});
        c.anm->Play(state, 0, 0.2f);
        w.Step(c, true);
        EXPECT_NEAR(c.body->velocity().y, 0, 1e-4);
        EXPECT_FALSE(c.onJump);
    }
}

TEST(Jumper, DeathFrameMarksDeadOnlyWhenReached) {
    const struct {
        const char* state;
        int frame;
    } deaths[] = {{"Die1", 12}, {"Die2", 10}};
    for (const Species& sp : Jumpers()) {
        for (const auto& d : deaths) {
            const std::string state = sp.name + "|" + d.state;
            SCOPED_TRACE(state);
            JumperWorld w;
            Jumper& c = sp.spawn(w, sp.name, {});
            c.health = 0;  // died of thirst: only the animation can mark it dead
            w.StepIn(c, state, (d.frame - 1) / 15.0f, true);
            EXPECT_FALSE(c.isDead);
            EXPECT_EQ(w.Plays(sp.LandClip(), "Effects"), 0);

            c.anm->Play(state, 0, d.frame / 15.0f);
            w.Step(c, true);
            EXPECT_TRUE(c.isDead);
            EXPECT_EQ(w.Plays(sp.LandClip(), "Effects"), 1);

            // Dead: the rest of the clip sounds nothing more.
            for (int i = 0; i < 40; ++i) w.Step(c, true);
            EXPECT_EQ(w.Plays(sp.LandClip(), "Effects"), 1);
        }
    }
}

TEST(Jumper, GetUpAfterAReviveClearsDeadAndPinsTheBody) {
    JumperWorld w;
    Rap& c = w.Spawn<Rap>("Rap");
    c.isDead = true;
    w.StepIn(c, "Rap|Die1-", 0.1f, true);
    EXPECT_FALSE(c.isDead);
    EXPECT_TRUE(c.isConstrained);
}

TEST(Jumper, FootstepsSoundOncePerCycleAtTheirFramesAndNotInTheAir) {
    JumperWorld w;
    Troo& c = w.Spawn<Troo>("Troo");
    c.anm->Play("Troo|Walk", 0, 0);
    for (int i = 0; i < 100; ++i) w.Step(c, true);  // two 1 s cycles
    EXPECT_EQ(w.Plays("Smallstep", "Effects"), 4);
    ASSERT_EQ(w.audio->plays().size(), 4u);
    for (const PlayRecord& p : w.audio->plays()) {
        const double phase = std::fmod(p.time, 1.0) * 15;
        EXPECT_TRUE(std::abs(phase - 6) < 1 || std::abs(phase - 13) < 1) << phase;
    }

    // Off the ground a step finds no surface and stays silent.
    w.audio->ClearPlays();
    for (int i = 0; i < 50; ++i) w.Step(c, false);
    EXPECT_EQ(w.audio->plays().size(), 0u);
}

}  // namespace
}  // namespace dinosim
