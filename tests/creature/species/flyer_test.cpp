// The flyers (Quet, Ptera, Dimo): flight holds itself up and a dead flyer falls; the flight push
// along the Root bone's forward axis; ground, take-off and hover pushes per species; the wind
// loop; the fall cry and the death frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "creature/creature_clips.h"
#include "creature/manager.h"
#include "creature/species/flyer.h"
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

// Velocity after one step from rest of an acceleration `a` at linear drag `drag`.
float AfterStep(float a, float drag) {
    return a * kStep / (1 + drag * kStep);
}

// The flight follows the Root bone's forward: turned well off the creature's forward here, so a
// push along the wrong axis shows.
const Quat kRootRest = Euler(0, 150, 0);

// Where the test says the creature is for one step (there is no ground or water to find).
enum class Where { kAir, kGround, kInWater };

// A world without ground and with the water far below, and a flyer built as its template would
// be: a model node named as the species with a Root bone, neck, head (jaw, tip); a rigid body
// without engine gravity and a capsule; a controller holding every state the species tests, each
// a 1 s looping clip that poses the Root bone at rest (no transitions: tests play states); voice,
// effects and wind sources on their own nodes; every clip a flyer looks up.
struct FlyerWorld : testing::SpeciesWorld {
    template <class C>
    C& Spawn(const std::vector<std::string>& extraStates = {}) {
        const SpeciesBehaviour& behaviour = testing::BehaviourOf<C>();
        const std::vector<std::string> states = testing::StatesWith(behaviour, extraStates);
        const std::string prefix = states.front().substr(0, states.front().find('|'));

        Node& root = engine.activeScene().CreateNode("creature");
        root.SetTag("Creature");
        root.SetPosition({0, 20, 0});
        Node& model = root.CreateChild(prefix);
        Node& rootBone = model.CreateChild("Root");
        rootBone.SetLocalPosition({0, 1, 0});
        rootBone.SetLocalRotation(kRootRest);
        Node& head = rootBone.CreateChild("Neck0").CreateChild("Head");
        head.CreateChild("Jaw").CreateChild("Tip");

        auto& rb = root.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        root.AddComponent<CapsuleCollider>().SetCenter({0, 1, 0});

        auto pose = std::make_shared<AnimationClip>("Pose", 1.0f, true);
        pose->AddRotationKey("Root", 0, kRootRest);
        auto& animator = root.AddComponent<Animator>();
        animator.SetController(testing::ControllerWithStates(prefix, states, pose));

        auto& voice = root.CreateChild("Voice").AddComponent<AudioSource>();
        auto& effects = root.CreateChild("Effects").AddComponent<AudioSource>();
        auto& wind = root.CreateChild("Wind").AddComponent<AudioSource>();
        testing::AddClipLibrary(root, behaviour, 0.1f);

        C& c = root.AddComponent<C>();
        c.canWalk = c.canFly = c.canAttack = true;
        c.body = &rb;
        c.anm = &animator;
        c.source = {Ref<AudioSource>(&voice), Ref<AudioSource>(&effects), Ref<AudioSource>(&wind)};
        c.Head = NodeRef(&head);
        c.SetDirector(&root.AddComponent<dinosim::testing::HandsOffDirector>());
        testing::GiveSpeeds(c, prefix);
        return c;
    }

    // One frame of one physics step with the creature where the test says (on the ground it
    // stands at its goal height).
    void Step(Creature& c, Where where) {
        c.isOnGround = where == Where::kGround;
        c.isInWater = where == Where::kInWater;
        c.isOnWater = false;
        c.posY = c.GetNode().position().y;
        engine.RunFrame(kStep);
    }

    // Plays `state` at `t` from rest with the given "Move" and "Pitch", and runs one step.
    void StepIn(Creature& c, const std::string& state, float t, Where where, int move = 0,
                float pitch = 0) {
        c.body->SetVelocity(Vec3(0));
        c.anm->SetInteger(Creature::kMove, move);
        c.anm->SetFloat(Creature::kPitch, pitch);
        c.anm->Play(state, 0, t);
        Step(c, where);
    }

    int Plays(const std::string& clip) const {
        return static_cast<int>(std::count_if(audio->plays().begin(), audio->plays().end(),
                                              [&](const PlayRecord& p) { return p.clip == clip; }));
    }
};

Node& RootBone(Creature& c) {
    return *c.GetNode().FindDeep("Root");
}

void ExpectVelocity(const Creature& c, const Vec3& expected) {
    const Vec3 v = c.body->velocity();
    EXPECT_NEAR(v.x, expected.x, 1e-4);
    EXPECT_NEAR(v.y, expected.y, 1e-4);
    EXPECT_NEAR(v.z, expected.z, 1e-4);
}

// Spawns each species through one signature, to table-drive them.
using SpawnFn = Flyer& (*)(FlyerWorld&, const std::vector<std::string>&);
template <class C>
Flyer& SpawnAs(FlyerWorld& w, const std::vector<std::string>& extra) {
    return w.Spawn<C>(extra);
}

TEST(Flyer, FlightHoldsItselfUpWhileADeadFlyerFalls) {
    struct Case {
        const char* name;
        float health;
        const char* state;
        Where where;
        float lift;  // vertical acceleration the support gives
        float drag, angularDrag;
    };
    const Case cases[] = {
        {"alive, flying", 100, "Quet|Flight", Where::kAir, 0, 1, 1},
        {"alive, hovering", 100, "Quet|Statio", Where::kAir, 0, 1, 1},
        {"dead in the air", 0, "Quet|Die", Where::kAir, -50, 1, 1},  // falling: g = −50
        {"dead in the water", 0, "Quet|Die", Where::kInWater, 0, 4, 4},
        {"alive in the water", 100, "Quet|Walk", Where::kInWater, 0, 1, 4},
        {"on the ground", 100, "Quet|IdleA", Where::kGround, 0, 4, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FlyerWorld w;
        Quet& c = w.Spawn<Quet>();
        c.health = k.health;
        w.StepIn(c, k.state, 0.1f, k.where);
        EXPECT_NEAR(c.body->velocity().y, AfterStep(k.lift, k.drag), 1e-5);
        EXPECT_FLOAT_EQ(c.body->drag(), k.drag);
        EXPECT_FLOAT_EQ(c.body->angularDrag(), k.angularDrag);
    }
}

TEST(Flyer, AFlyerInTheWaterPaddlesAndOnTheGroundLevelsOut) {
    FlyerWorld w;
    Quet& c = w.Spawn<Quet>();
    w.StepIn(c, "Quet|Walk", 0.1f, Where::kInWater);
    EXPECT_EQ(c.anm->GetInteger(Creature::kMove), 1);

    c.pitch = 40, c.roll = -20;
    w.StepIn(c, "Quet|IdleA", 0.1f, Where::kGround);
    EXPECT_NEAR(c.pitch, 36, 1e-4);
    EXPECT_NEAR(c.roll, -18, 1e-4);
}

TEST(Flyer, FlightPushesAlongTheRootBonesForwardWithPitchAddingForce) {
    struct Case {
        const char* species;
        SpawnFn spawn;
        float pitch, force;
    };
    const Case cases[] = {
        {"Quet", &SpawnAs<Quet>, 0, 200},    {"Quet", &SpawnAs<Quet>, -1, 300},
        {"Quet", &SpawnAs<Quet>, 0.5f, 250}, {"Ptera", &SpawnAs<Ptera>, 1, 300},
        {"Dimo", &SpawnAs<Dimo>, 0, 100},    {"Dimo", &SpawnAs<Dimo>, -1, 150},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.species) + " at Pitch " + std::to_string(k.pitch));
        FlyerWorld w;
        Flyer& c = k.spawn(w, {});
        const Vec3 forward = RootBone(c).forward();
        ASSERT_GT(glm::length(forward - kForward), 0.5f);  // not the creature's forward
        w.StepIn(c, std::string(k.species) + "|Flight", 0.1f, Where::kAir, 2, k.pitch);
        ExpectVelocity(c, forward * AfterStep(k.force / 4, 1));  // air: divisor 4 / drag 1
        EXPECT_TRUE(c.isOnLevitation);
    }
}

TEST(Flyer, FlightEasesPitchTowardTheInputAndTiltsTheRootBone) {
    FlyerWorld w;
    Quet& c = w.Spawn<Quet>();
    c.ang_T = 0.1f;
    w.StepIn(c, "Quet|Glide", 0.1f, Where::kAir, 2, 0.5f);
    EXPECT_NEAR(c.pitch, 4.5f, 1e-4);  // 10 % of the way to 45
    // A steep climb is capped at −67.5.
    c.pitch = 0;
    w.StepIn(c, "Quet|Glide", 0.1f, Where::kAir, 2, -1);
    EXPECT_NEAR(c.pitch, -6.75f, 1e-4);
    // After animation the Root bone carries the tilt on top of its pose.
    EXPECT_LT(Angle(RootBone(c).localRotation(), AngleAxis(c.pitch, kRight) * kRootRest), 0.01f);
}

TEST(Flyer, GroundTakeoffAndHoverPushesMatchEachSpecies) {
    // Accelerations in the creature's frame (it faces +Z, right is +X) before the divisor.
    struct Case {
        const char* species;
        SpawnFn spawn;
        const char* state;
        float t;
        int move;
        float pitch;
        Where where;
        Vec3 push;
    };
    const Case cases[] = {
        {"Quet", &SpawnAs<Quet>, "Walk", 0.1f, 1, 0, Where::kGround, {0, 0, 20}},
        {"Quet", &SpawnAs<Quet>, "Run", 0.1f, 2, 0, Where::kGround, {0, 0, 100}},
        {"Quet", &SpawnAs<Quet>, "RunToFlight", 0.1f, 2, 0, Where::kGround, {0, 0, 100}},
        {"Quet", &SpawnAs<Quet>, "Walk-", 0.1f, -1, 0, Where::kGround, {0, 0, -10}},
        {"Quet", &SpawnAs<Quet>, "Strafe+", 0.1f, 10, 0, Where::kGround, {16, 0, 0}},
        {"Quet", &SpawnAs<Quet>, "Strafe-", 0.1f, -10, 0, Where::kGround, {-16, 0, 0}},
        {"Quet", &SpawnAs<Quet>, "Takeoff", 0.3f, 3, 0, Where::kGround, {0, 0, 0}},
        {"Quet", &SpawnAs<Quet>, "Takeoff", 0.6f, 3, 0, Where::kGround, {0, 50, 0}},
        {"Ptera", &SpawnAs<Ptera>, "Walk", 0.1f, 1, 0, Where::kGround, {0, 0, 10}},
        {"Ptera", &SpawnAs<Ptera>, "Run", 0.1f, 2, 0, Where::kGround, {0, 0, 100}},
        {"Ptera", &SpawnAs<Ptera>, "Walk-", 0.1f, -1, 0, Where::kGround, {0, 0, 0}},
        {"Ptera", &SpawnAs<Ptera>, "Strafe+", 0.1f, 10, 0, Where::kGround, {0, 0, 0}},
        {"Dimo", &SpawnAs<Dimo>, "Walk", 0.1f, 1, 0, Where::kGround, {0, 0, 10}},
        {"Dimo", &SpawnAs<Dimo>, "Run", 0.1f, 2, 0, Where::kGround, {0, 0, 40}},
        {"Dimo", &SpawnAs<Dimo>, "Walk-", 0.1f, -1, 0, Where::kGround, {0, 0, -5}},
        {"Dimo", &SpawnAs<Dimo>, "Strafe-", 0.1f, -10, 0, Where::kGround, {-8, 0, 0}},
        {"Dimo", &SpawnAs<Dimo>, "Takeoff", 0.6f, 3, 0, Where::kGround, {0, 50, 0}},
        // Hovering: climb against "Pitch", and a push each way by "Move".
        {"Quet", &SpawnAs<Quet>, "Statio", 0.1f, 1, 0, Where::kAir, {0, 0, 100}},
        {"Quet", &SpawnAs<Quet>, "Statio", 0.1f, 3, 0, Where::kAir, {0, 0, 100}},
        {"Quet", &SpawnAs<Quet>, "StatioGrowl", 0.1f, -1, 0, Where::kAir, {0, 0, -100}},
        {"Quet", &SpawnAs<Quet>, "IdleD", 0.1f, -10, 0, Where::kAir, {100, 0, 0}},
        {"Quet", &SpawnAs<Quet>, "IdleD", 0.1f, 10, 0, Where::kAir, {-100, 0, 0}},
        {"Quet", &SpawnAs<Quet>, "Statio", 0.1f, 0, -0.5f, Where::kAir, {0, 50, 0}},
        {"Dimo", &SpawnAs<Dimo>, "FlyAtk", 0.1f, 2, 0.25f, Where::kAir, {0, -25, 100}},
        {"Ptera", &SpawnAs<Ptera>, "FlyAtk", 0.1f, 0, 0, Where::kGround, {0, 50, 0}},
    };
    for (const Case& k : cases) {
        const std::string state = std::string(k.species) + "|" + k.state;
        SCOPED_TRACE(state + " at t " + std::to_string(k.t) + ", Move " + std::to_string(k.move));
        FlyerWorld w;
        Flyer& c = k.spawn(w, {state});
        w.StepIn(c, state, k.t, k.where, k.move, k.pitch);
        // On the ground (drag 4) the divisor is 1; in the air (drag 1) it is 4.
        const bool ground = k.where == Where::kGround;
        const float divisor = ground ? 1 : 4, drag = ground ? 4 : 1;
        ExpectVelocity(c, k.push / divisor * AfterStep(1, drag));
    }
}

TEST(Flyer, WindLoopsWhileLevitatingAtTheBodysSpeedAndPausesOnTheGround) {
    FlyerWorld w;
    Quet& c = w.Spawn<Quet>();
    c.SetScale(2);
    AudioSource& wind = *c.source[2];

    c.anm->Play("Quet|Flight", 0, 0.1f);
    c.body->SetVelocity({0, 0, 40});
    w.Step(c, Where::kAir);
    EXPECT_TRUE(wind.isPlaying());
    EXPECT_TRUE(wind.loop());
    ASSERT_TRUE(wind.clip());
    EXPECT_EQ(wind.clip()->name(), "Wind");
    EXPECT_FLOAT_EQ(wind.volume(), 0.5f);  // 40 / (2 × 40)
    EXPECT_FLOAT_EQ(wind.pitch(), 0.5f);

    w.StepIn(c, "Quet|IdleA", 0.1f, Where::kGround);
    EXPECT_FALSE(wind.isPlaying());

    // Taking off again resumes the same loop rather than starting another.
    w.StepIn(c, "Quet|Takeoff", 0.6f, Where::kGround);
    EXPECT_TRUE(wind.isPlaying());
    EXPECT_EQ(w.Plays("Wind"), 1);
}

TEST(Flyer, FallCriesOnceAndTheDeathFrameMarksTheFlyerDead) {
    FlyerWorld w;
    Quet& c = w.Spawn<Quet>();
    c.anm->Play("Quet|Fall", 0, 0);
    for (int i = 0; i < 10; ++i) w.Step(c, Where::kAir);  // the first fifth of the fall
    EXPECT_TRUE(c.onReset);
    EXPECT_TRUE(c.isOnLevitation);
    ASSERT_EQ(w.Plays("Quet2"), 1);
    const auto cry = std::find_if(w.audio->plays().begin(), w.audio->plays().end(),
                                  [](const PlayRecord& p) { return p.clip == "Quet2"; });
    EXPECT_EQ(cry->source, "Voice");
    EXPECT_FLOAT_EQ(cry->volume, 0.5f);

    // Health ran out in the air: the death sound at frame 10 of "Die" marks it dead.
    c.health = 0;
    c.anm->Play("Quet|Die", 0, 0.5f);
    for (int i = 0; i < 6; ++i) w.Step(c, Where::kAir);  // up to t ≈ 0.62, frame 9
    EXPECT_FALSE(c.isDead);
    for (int i = 0; i < 4; ++i) w.Step(c, Where::kAir);
    EXPECT_TRUE(c.isDead);
    EXPECT_EQ(w.Plays("Medstep"), 1);
}

}  // namespace
}  // namespace dinosim
