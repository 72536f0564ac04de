// The aquatic species: the swim push along each species' push bone by "Move"; the surface and
// a leap get gravity, the deep water none; the stranded flop; the reversible shelled swimmers
// turning about to hunt and feed; the swimming wash that leaves a state's own sounds alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "creature/creature_clips.h"
#include "creature/manager.h"
#include "creature/species/species_behaviour.h"
#include "creature/species/swimmer.h"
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

// Rest poses that point the Root, Neck0 and head bones three different ways, off the creature's
// forward, so a push along the wrong bone or axis shows.
const Quat kRootRest = Euler(20, 0, 0);
const Quat kNeckRest = Euler(0, 30, 0);
const Quat kHeadRest = Euler(-25, 0, 0);

// Where the test says the creature is for one step (there is no ground or water to find).
// kShallows: at the surface and lying on the ground at once.
enum class Where { kDeep, kSurface, kAir, kStranded, kShallows };

// A world without ground and with the water far below, and a swimmer built as its template
// would be: a model node named as the species with Root, Spine0, Neck0 and a head (jaw, tip);
// a rigid body without engine gravity and a capsule; a controller holding every state the
// species tests, each a 1 s looping clip posing the bones at rest (no transitions: tests play
// states); voice and effects sources on their own nodes; every clip a swimmer looks up.
struct SwimmerWorld : testing::SpeciesWorld {
    template <class C>
    C& Spawn(const std::vector<std::string>& extraStates = {}, bool ai = false) {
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
        Node& neck = rootBone.CreateChild("Spine0").CreateChild("Neck0");
        neck.SetLocalRotation(kNeckRest);
        Node& head = neck.CreateChild("Head");
        head.SetLocalRotation(kHeadRest);
        head.CreateChild("Jaw").CreateChild("Tip");

        auto& rb = root.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        root.AddComponent<CapsuleCollider>().SetCenter({0, 1, 0});

        auto pose = std::make_shared<AnimationClip>("Pose", 1.0f, true);
        pose->AddRotationKey("Root", 0, kRootRest);
        pose->AddRotationKey("Neck0", 0, kNeckRest);
        pose->AddRotationKey("Head", 0, kHeadRest);
        auto& animator = root.AddComponent<Animator>();
        animator.SetController(testing::ControllerWithStates(prefix, states, pose));

        auto& voice = root.CreateChild("Voice").AddComponent<AudioSource>();
        auto& effects = root.CreateChild("Effects").AddComponent<AudioSource>();
        testing::AddClipLibrary(root, behaviour, 0.1f);

        C& c = root.AddComponent<C>();
        c.canSwim = c.canAttack = true;
        c.useAI = ai;
        c.body = &rb;
        c.anm = &animator;
        c.source = {Ref<AudioSource>(&voice), Ref<AudioSource>(&effects)};
        c.Head = NodeRef(&head);
        c.SetDirector(&root.AddComponent<dinosim::testing::HandsOffDirector>());
        testing::GiveSpeeds(c, prefix);
        return c;
    }

    // One frame of one physics step with the creature where the test says (stranded it lies at
    // its goal height).
    void Step(Creature& c, Where where) {
        c.isInWater = where == Where::kDeep;
        c.isOnWater = where == Where::kSurface || where == Where::kShallows;
        c.isOnGround = where == Where::kStranded || where == Where::kShallows;
        c.posY = c.GetNode().position().y;
        engine.RunFrame(kStep);
    }

    // Plays `state` at `t` from rest with the given "Move", and runs one step.
    void StepIn(Creature& c, const std::string& state, float t, Where where, int move = 0) {
        c.body->SetVelocity(Vec3(0));
        c.anm->SetInteger(Creature::kMove, move);
        c.anm->Play(state, 0, t);
        Step(c, where);
    }

    int Plays(const std::string& clip) const {
        return static_cast<int>(std::count_if(audio->plays().begin(), audio->plays().end(),
                                              [&](const PlayRecord& p) { return p.clip == clip; }));
    }
};

Node& Bone(Creature& c, const char* name) {
    return *c.GetNode().FindDeep(name);
}

void ExpectVelocity(const Creature& c, const Vec3& expected) {
    const Vec3 v = c.body->velocity();
    EXPECT_NEAR(v.x, expected.x, 1e-4);
    EXPECT_NEAR(v.y, expected.y, 1e-4);
    EXPECT_NEAR(v.z, expected.z, 1e-4);
}

// Spawns each species through one signature, to table-drive them.
using SpawnFn = Swimmer& (*)(SwimmerWorld&, const std::vector<std::string>&, bool);
template <class C>
Swimmer& SpawnAs(SwimmerWorld& w, const std::vector<std::string>& extra, bool ai) {
    return w.Spawn<C>(extra, ai);
}

TEST(Swimmer, SwimsAlongItsPushBoneWithTheForceOfEachMove) {
    enum Axis { kAlong, kRight };
    struct Case {
        const char* species;
        SpawnFn spawn;
        int move;
        const char* bone;
        Axis axis;
        float sign, force;
    };
    const Case cases[] = {
        {"Mosa", &SpawnAs<Mosa>, 1, "Neck0", kAlong, 1, 40},    // forward
        {"Mosa", &SpawnAs<Mosa>, -1, "Neck0", kAlong, -1, 40},  // backward
        {"Mosa", &SpawnAs<Mosa>, 2, "Neck0", kAlong, 1, 150},   // fast
        {"Mosa", &SpawnAs<Mosa>, 3, "Neck0", kAlong, 1, 150},   // any other value is fast too
        {"Mosa", &SpawnAs<Mosa>, 10, "Head", kRight, 1, 20},
        {"Mosa", &SpawnAs<Mosa>, -10, "Head", kRight, -1, 20},
        {"Mosa", &SpawnAs<Mosa>, 0, "Neck0", kAlong, 0, 0},
        {"Plesio", &SpawnAs<Plesio>, 2, "Neck0", kAlong, 1, 100},
        {"Leed", &SpawnAs<Leed>, 1, "Root", kAlong, 1, 40},
        {"Leed", &SpawnAs<Leed>, -1, "Root", kAlong, -1, 20},
        {"Heli", &SpawnAs<Heli>, 2, "Root", kAlong, 1, 120},
        {"Xena", &SpawnAs<Xena>, 10, "Head", kRight, 1, 30},
        {"Xena", &SpawnAs<Xena>, 2, "Root", kAlong, 1, 60},
        {"Dunk", &SpawnAs<Dunk>, 1, "Head", kAlong, 1, 40},
        {"Dunk", &SpawnAs<Dunk>, 2, "Head", kAlong, 1, 100},
        {"Ichthy", &SpawnAs<Ichthy>, 1, "Neck0", kAlong, 1, 50},
        {"Oncho", &SpawnAs<Oncho>, 2, "Neck0", kAlong, 1, 120},
        {"Anom", &SpawnAs<Anom>, 2, "Root", kAlong, 1, 60},
        {"Arche", &SpawnAs<Arche>, 1, "Neck0", kAlong, 1, 25},
        {"Arche", &SpawnAs<Arche>, 2, "Neck0", kAlong, 1, 50},
        {"Ammo", &SpawnAs<Ammo>, 2, "Root", kAlong, 1, 50},
        {"Came", &SpawnAs<Came>, -1, "Root", kAlong, -1, 25},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.species) + " Move " + std::to_string(k.move));
        SwimmerWorld w;
        Swimmer& c = k.spawn(w, {}, false);
        Node& bone = Bone(c, k.bone);
        const Vec3 axis = k.axis == kAlong ? bone.forward() : bone.right();
        w.StepIn(c, std::string(k.species) + "|Idle", 0.1f, Where::kDeep, k.move);
        // Deep water: drag 1, a swimmer's divisor 4 / drag, and no gravity.
        ExpectVelocity(c, axis * (k.sign * AfterStep(k.force / 4, 1)));
        EXPECT_TRUE(c.isOnLevitation);
    }
}

TEST(Swimmer, TheSurfaceAndALeapGetGravityTheDeepNoneAndAStrandedSwimmerIsHeld) {
    enum OnGround { kKept, kFalse, kTrue };  // what the step writes to "OnGround"
    struct Case {
        const char* name;
        Where where;
        float health;
        float fall;  // vertical acceleration of the creature's own gravity
        float drag;
        OnGround onGround;
        bool onJump;
    };
    const Case cases[] = {
        {"deep", Where::kDeep, 100, 0, 1, kFalse, false},
        {"surface", Where::kSurface, 100, -50, 1, kFalse, false},
        {"dead at the surface", Where::kSurface, 0, -50, 1, kKept, false},
        {"leaping", Where::kAir, 100, -50 * 0.75f, 0.75f, kKept, true},
        {"stranded", Where::kStranded, 100, 0, 4, kTrue, false},
        {"stranded in the shallows", Where::kShallows, 100, 0, 4, kTrue, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SwimmerWorld w;
        Mosa& c = w.Spawn<Mosa>();
        c.health = k.health;
        const bool before = k.onGround != kTrue;  // the opposite of what a write would give
        c.anm->SetBool(Creature::kOnGround, before);
        w.StepIn(c, "Mosa|Idle", 0.1f, k.where);
        ExpectVelocity(c, {0, AfterStep(k.fall, k.drag), 0});
        EXPECT_FLOAT_EQ(c.body->drag(), k.drag);
        EXPECT_FLOAT_EQ(c.body->angularDrag(), k.drag);
        EXPECT_EQ(c.anm->GetBool(Creature::kOnGround),
                  k.onGround == kKept ? before : k.onGround == kTrue);
        EXPECT_EQ(c.onJump, k.onJump);
    }
}

TEST(Swimmer, SwimmingAtTheSurfaceStillPushes) {
    SwimmerWorld w;
    Mosa& c = w.Spawn<Mosa>();
    const Vec3 forward = Bone(c, "Neck0").forward();
    w.StepIn(c, "Mosa|Idle", 0.1f, Where::kSurface, 1);
    ExpectVelocity(c, forward * AfterStep(40 / 4.0f, 1) + Vec3(0, AfterStep(-50, 1), 0));
}

TEST(Swimmer, AStrandedSwimmerFlopsForwardWithItsSpeciesPush) {
    struct Case {
        const char* species;
        SpawnFn spawn;
        float push;  // 0: the species has no flopping state
    };
    const Case cases[] = {
        {"Mosa", &SpawnAs<Mosa>, 60},     {"Plesio", &SpawnAs<Plesio>, 60},
        {"Leed", &SpawnAs<Leed>, 60},     {"Heli", &SpawnAs<Heli>, 32},
        {"Xena", &SpawnAs<Xena>, 15},     {"Dunk", &SpawnAs<Dunk>, 32},
        {"Ichthy", &SpawnAs<Ichthy>, 32}, {"Oncho", &SpawnAs<Oncho>, 32},
        {"Anom", &SpawnAs<Anom>, 0},      {"Arche", &SpawnAs<Arche>, 0},
        {"Ammo", &SpawnAs<Ammo>, 0},      {"Came", &SpawnAs<Came>, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.species);
        const std::string state = std::string(k.species) + "|OnGround";
        SwimmerWorld w;
        Swimmer& c = k.spawn(w, {state}, false);
        w.StepIn(c, state, 0.1f, Where::kStranded);
        // On the ground (drag 4) a swimmer's divisor is 1.
        ExpectVelocity(c, kForward * AfterStep(k.push, 4));
    }
}

TEST(Swimmer, ShelledSwimmersTurnAboutToHuntAndFeedWhenAIControlled) {
    struct Case {
        const char* behavior;
        bool ai, invertedBefore, inverted;
    };
    const Case cases[] = {
        {"Hunt", true, false, true},    {"ToHunt", true, false, true},
        {"Food", true, false, true},    {"ToFood", true, false, true},
        {"Battle", true, false, true},  {"ToPath", true, true, false},
        {"Contest", true, true, false}, {"Player", false, true, true},  // the player's toggle
    };
    const std::pair<const char*, SpawnFn> shelled[] = {{"Ammo", &SpawnAs<Ammo>},
                                                       {"Came", &SpawnAs<Came>}};
    for (const auto& [species, spawn] : shelled) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(species) + " " + k.behavior + (k.ai ? " (AI)" : " (player)"));
            SwimmerWorld w;
            Swimmer& c = spawn(w, {}, k.ai);
            c.behavior = k.behavior;
            c.onInvert = k.invertedBefore;
            w.StepIn(c, std::string(species) + "|Idle", 0.1f, Where::kDeep);
            EXPECT_EQ(c.onInvert, k.inverted);
        }
    }
}

// The body eases round; turned about, the AI's forward swim still heads where the creature
// faces (the way its AI steers, toward its prey), the player's goes back the other way.
TEST(Swimmer, AReversedShelledSwimmerEasesRoundAndOnlyThePlayersSwimsTheOtherWay) {
    for (const bool ai : {true, false}) {
        SCOPED_TRACE(ai ? "AI" : "player");
        SwimmerWorld w;
        Ammo& c = w.Spawn<Ammo>({}, ai);
        c.ang_T = 0.1f;
        c.behavior = "Hunt";
        c.onInvert = true;  // the player's toggle; the AI's hunt sets it
        w.StepIn(c, "Ammo|Idle", 0.1f, Where::kDeep);
        // One frame: a tenth of the way round, and the Root bone turned by it about the
        // vertical.
        EXPECT_NEAR(c.reverse, 18, 1e-3);
        EXPECT_LT(Angle(Bone(c, "Root").localRotation(), AngleAxis(18, kUp) * kRootRest), 0.01f);

        for (int i = 0; i < 150; ++i) w.StepIn(c, "Ammo|Idle", 0.1f, Where::kDeep);
        EXPECT_NEAR(c.reverse, 180, 0.01);
        const Vec3 ahead = kRootRest * kForward;
        w.StepIn(c, "Ammo|Idle", 0.1f, Where::kDeep, 1);
        ExpectVelocity(c, (ai ? ahead : AngleAxis(180, kUp) * ahead) * AfterStep(25 / 4.0f, 1));
    }
}

TEST(Swimmer, TheSurfaceWashLeavesTheAttacksOwnSoundsTheirFrames) {
    SwimmerWorld w;
    Mosa& c = w.Spawn<Mosa>();
    c.anm->SetInteger(Creature::kMove, 1);
    c.anm->Play("Mosa|SwimAtk", 0, 0);
    for (int i = 0; i < 49; ++i) w.Step(c, Where::kSurface);  // one cycle, frames 0 to 14
    EXPECT_TRUE(c.onAttack);
    EXPECT_EQ(w.Plays("Mosa3") + w.Plays("Mosa4"), 1);  // the attack cry at frame 2
    EXPECT_EQ(w.Plays("Bite"), 1);                      // at frame 5
    EXPECT_EQ(w.Plays("Waterflush"), 13);               // every other frame of the cycle

    // Under water the swim is silent.
    w.audio->ClearPlays();
    for (int i = 0; i < 49; ++i) w.Step(c, Where::kDeep);
    EXPECT_EQ(w.Plays("Waterflush"), 0);
    EXPECT_EQ(w.Plays("Bite"), 1);
}

}  // namespace
}  // namespace dinosim
