// The large two-legged species (Carn, Rex, Spino, Bary and the dome-headed Pachy): each state's
// push at the species data's speed inside its window, the attack and pinned states, the death
// frame and the get-up after a revive, and the voice table's cues once per cycle.
#include "creature/species/large_biped.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creature/species/species_behaviour.h"
#include "creature/test_creature.h"
#include "platform/math/math.h"

namespace dinosim {
namespace {

constexpr float kStep = 0.02f;

// Velocity after one step of an acceleration `a` from rest at the grounded drag. (A pinned
// state freezes the body's position from its ground adaptation on, so cases that push come
// before the pinned ones.)
float AfterPush(float a) {
    return a * kStep / (1 + Creature::kGroundDrag * kStep);
}

// A large biped built as its template would be: model node named as the species with the
// family's bones and a head (jaw, tip), a body without engine gravity, a controller holding
// every state of its family's table, voice and effects sources, every clip the table names
// (silent), and the species data's speeds.
struct BipedWorld : testing::SpeciesWorld {
    template <class C>
    C& Spawn(const std::string& species) {
        const SpeciesBehaviour& behaviour = LoadSpeciesBehaviour(C::kFamily, species);
        Node& root = engine.activeScene().CreateNode("creature");
        root.SetTag("Creature");
        root.SetPosition({0, 20, 0});
        Node& rootBone = root.CreateChild(species).CreateChild("Root");
        rootBone.SetLocalPosition({0, 3, 0});
        for (const std::string& bone : LargeBiped::BoneNames()) rootBone.CreateChild(bone);
        Node& head = rootBone.CreateChild("Head");
        head.CreateChild("Jaw").CreateChild("Tip");
        auto& rb = root.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        root.AddComponent<CapsuleCollider>().SetCenter({0, 1, 0});
        auto& animator = root.AddComponent<Animator>();
        animator.SetController(testing::ControllerWithStates(species, behaviour.stateNames));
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

    // One step standing on its goal height (there is no ground here for it to find).
    void Step(Creature& c) {
        c.isOnGround = true;
        c.posY = c.GetNode().position().y;
        engine.RunFrame(kStep);
    }

    // Plays `state` at `t` from rest, facing +Z, and runs one step.
    void StepIn(Creature& c, const std::string& state, float t) {
        c.GetNode().SetRotation(Quat(1, 0, 0, 0));
        c.body->SetVelocity(Vec3(0));
        c.anm->Play(state, 0, t);
        Step(c);
    }
};

struct Species {
    std::string name;
    LargeBiped& (*spawn)(BipedWorld&, const std::string&);
};

template <class C>
LargeBiped& SpawnAs(BipedWorld& w, const std::string& name) {
    return w.Spawn<C>(name);
}

const Species kCarnivores[] = {{"Carn", &SpawnAs<Carn>},
                               {"Rex", &SpawnAs<Rex>},
                               {"Spino", &SpawnAs<Spino>},
                               {"Bary", &SpawnAs<Bary>}};

enum Gait { kNone, kWalk, kRun, kBack, kStrafe };
struct Case {
    const char* state;
    float t;
    Vec3 dir;  // facing +Z, right is +X
    Gait gait;
    bool attack, constrained;
};

void ExpectPushes(const Species& sp, const std::vector<Case>& cases) {
    BipedWorld w;
    LargeBiped& c = sp.spawn(w, sp.name);
    const Pushes& p = testing::ShippedSpecies(sp.name).pushes;
    const float speeds[] = {0, p.walk, p.run, p.back, p.strafe};
    for (const Case& k : cases) {
        const std::string state = sp.name + "|" + k.state;
        SCOPED_TRACE(state + " at " + std::to_string(k.t));
        w.StepIn(c, state, k.t);
        const Vec3 expected = k.dir * AfterPush(speeds[k.gait]);
        const Vec3 v = c.body->velocity();
        EXPECT_NEAR(v.x, expected.x, 1e-3);
        EXPECT_NEAR(v.y, 0, 1e-3);
        EXPECT_NEAR(v.z, expected.z, 1e-3);
        EXPECT_EQ(c.onAttack, k.attack);
        EXPECT_EQ(c.isConstrained, k.constrained);
    }
}

TEST(LargeBiped, EachStatePushesAtTheSpeciesSpeedInsideItsWindow) {
    const std::vector<Case> cases = {
        {"Walk", 0.3f, kForward, kWalk, false, false},
        {"WalkGrowl", 0.3f, kForward, kWalk, false, false},
        {"Step1+", 0.3f, kForward, kWalk, false, false},
        {"ToEatA", 0.7f, kForward, kNone, false, false},  // second half: the foot only lands
        {"Run", 0.3f, kForward, kRun, false, false},
        {"WalkAtk1", 0.3f, kForward, kRun, true, false},
        {"StepAtk2", 0.3f, kForward, kRun, true, false},  // the lunge, then the foot lands
        {"StepAtk2", 0.7f, kForward, kNone, false, false},
        {"Step1-", 0.6f, -kForward, kBack, false, false},
        {"Step2-", 0.3f, kForward, kNone, false, false},
        {"Strafe1-", 0.3f, kRight, kStrafe, false, false},
        {"Strafe1+", 0.3f, -kRight, kStrafe, false, false},
        {"IdleAtk2", 0.3f, kForward, kNone, true, false},
        {"ToSleep2", 0.6f, -kForward, kBack, false, false},  // steps back, then lies down
        {"ToSleep2", 0.9f, kForward, kNone, false, true},
        {"EatB", 0.3f, kForward, kNone, false, true},
        {"Sleep", 0.3f, kForward, kNone, false, true},
        {"Idle1A", 0.3f, kForward, kNone, false, false},
    };
    for (const Species& sp : kCarnivores) ExpectPushes(sp, cases);
    // Pachy's own smaller set: one run attack (the head-down charge), one stand attack.
    ExpectPushes({"Pachy", &SpawnAs<Pachy>}, {{"Walk", 0.3f, kForward, kWalk, false, false},
                                              {"Step2+", 0.7f, kForward, kNone, false, false},
                                              {"RunAtk", 0.3f, kForward, kRun, true, false},
                                              {"Step1-", 0.6f, -kForward, kBack, false, false},
                                              {"Strafe2-", 0.3f, -kRight, kStrafe, false, false},
                                              {"IdleAtk", 0.3f, kForward, kNone, true, false},
                                              {"EatA", 0.3f, kForward, kNone, false, true}});
}

TEST(LargeBiped, DeathFrameMarksDeadOnlyWhenReachedAndGettingUpClearsIt) {
    const struct {
        const char* state;
        int frame;
    } deaths[] = {{"Die1", 12}, {"Die2", 10}};
    for (const Species& sp : {kCarnivores[0], kCarnivores[3], Species{"Pachy", &SpawnAs<Pachy>}}) {
        for (const auto& d : deaths) {
            const std::string state = sp.name + "|" + d.state;
            SCOPED_TRACE(state);
            BipedWorld w;
            LargeBiped& c = sp.spawn(w, sp.name);
            c.health = 0;  // starved: only the animation can mark it dead
            w.StepIn(c, state, (d.frame - 1) / 15.0f);
            EXPECT_FALSE(c.isDead);
            EXPECT_EQ(w.Plays("Largestep", "Effects"), 0);

            c.anm->Play(state, 0, d.frame / 15.0f);
            w.Step(c);
            EXPECT_TRUE(c.isDead);
            EXPECT_EQ(w.Plays("Largestep", "Effects"), 1) << "the body falls on land";

            w.StepIn(c, sp.name + "|" + d.state + "-", 0.1f);
            EXPECT_FALSE(c.isDead);
            EXPECT_TRUE(c.isConstrained);
        }
    }
}

TEST(LargeBiped, VoiceCuesPlayTheirClipsOnTheirSourceOncePerCycle) {
    BipedWorld w;
    Carn& c = w.Spawn<Carn>("Carn");
    c.anm->Play("Carn|Idle2B", 0, 0);         // three snaps a cycle
    for (int i = 0; i < 100; ++i) w.Step(c);  // two 1 s cycles
    EXPECT_EQ(w.Plays("Bite", "Effects"), 6);

    w.audio->ClearPlays();
    c.anm->Play("Carn|WalkGrowl", 0, 0);  // a growl, one of two voices, and two footsteps
    for (int i = 0; i < 50; ++i) w.Step(c);
    EXPECT_EQ(w.Plays("Carn1", "Voice") + w.Plays("Carn2", "Voice"), 1);
    EXPECT_EQ(w.Plays("Bigstep", "Effects"), 2) << "Carn's own footstep";
    EXPECT_EQ(w.audio->plays().size(), 3u);
}

}  // namespace
}  // namespace dinosim
