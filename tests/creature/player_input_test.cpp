// Player control: the control gate, gaits from the stick and keys, the low-health limp, flyers'
// and swimmers' steering, idles, drinking, grazing, browsing and carcasses, sleep, head look;
// and the one seam through which a director, the AI or the player drives a creature.
#include <gtest/gtest.h>

#include <set>

#include "creature/test_creature.h"
#include "platform/input/input_module.h"
#include "platform/input/input_system.h"
#include "platform/math/math.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/sphere_collider.h"
#include "platform/terrain/terrain.h"

namespace dinosim {
namespace {

using testing::CreatureWorld;

// Injected keys and axes drive a creature whose step is only status and driving, and the tests
// read what arrives in the animator's parameters and in the creature's behavior, posTGT and
// meters. PlayerWorld sets up what a creature needs to listen: AI off, its index selected and the
// camera in a mode other than free flight. Keys and axes keep their value until a test changes
// them, so later steps often build on input held earlier. In these codes 1 and 2 are the idles, 5
// is eating, 6 drinking and 7 sleeping, and the tests expect them in Idle.
constexpr ActionCodes kCodes{1, 2, 0, 0, 5, 6, 7, 0};

// A creature whose step is the status update and the driver, as every species' step begins.
class DrivenCreature : public Creature {
  public:
    ActionCodes codes = kCodes;
    void FixedUpdate() override {
        StatusUpdate();
        Drive(codes);
    }
};

AnimatorControllerPtr SleepController() {
    AnimatorControllerBuilder b("Test");
    for (const char* name : {"Move", "Idle"}) b.AddParameter(name, AnimatorParameterType::Int, 0);
    b.AddParameter("Attack", AnimatorParameterType::Bool, 0);
    b.AddParameter("Turn", AnimatorParameterType::Float, 0);
    b.AddParameter("Pitch", AnimatorParameterType::Float, 0);
    b.AddState("Test|Idle", std::make_shared<AnimationClip>("Idle", 1.0f, true));
    b.AddState("Test|ToSleep", std::make_shared<AnimationClip>("ToSleep", 0.5f, false));
    b.AddState("Test|Sleep", std::make_shared<AnimationClip>("Sleep", 1.0f, true));
    // 7 is the sleep code in kCodes, so the driver's Idle value starts this transition.
    b.AddTransition("Test|Idle", "Test|ToSleep")
        .When("Idle", AnimatorConditionMode::Equals, 7)
        .Duration(0);
    // The exit time of 1 makes ToSleep play to its end first. That leaves a stretch in which the
    // creature is lying down but not yet asleep, which the stamina test needs.
    b.AddTransition("Test|ToSleep", "Test|Sleep").ExitTime(1).Duration(0);
    return b.Build();
}

// A world whose one creature is the selected player, with the camera following it.
struct PlayerWorld : CreatureWorld {
    DrivenCreature* player = nullptr;

    explicit PlayerWorld(Vec3 at = {0, 5, 0}) {
        InputSystem::Instance().Reset();
        engine.AddModule(std::make_unique<InputModule>());
        manager->useManager = false;  // the camera stays where a test turns it
        player = &Spawn<DrivenCreature>(at, false);
        // These switches gate attacking, jumping and walking, so they are all on, and a test turns
        // off what it does not want.
        player->canAttack = player->canJump = player->canWalk = true;
        Steps(1);  // Start: registry filled
        // Set after the step above, when index 0 refers to a registered creature.
        manager->selected = 0;
        manager->cameraMode = 1;
    }
    ~PlayerWorld() { InputSystem::Instance().Reset(); }

    void Hold(KeyCode key, bool down = true) { InputSystem::Instance().InjectKey(key, down); }
    void Axis(InputAxis axis, float value) { InputSystem::Instance().SetAxis(axis, value); }
    int Move() const { return player->anm->GetInteger("Move"); }
    int Idle() const { return player->anm->GetInteger("Idle"); }
    float Turn() const { return player->anm->GetFloat("Turn"); }
};

TEST(PlayerInput, OnlyTheSelectedCreatureWithTheCameraOnItListens) {
    for (const bool freeFlight : {false, true}) {
        SCOPED_TRACE(freeFlight ? "camera in free flight" : "another creature selected");
        PlayerWorld w;
        w.Axis(InputAxis::Vertical, 1);
        w.Hold(KeyCode::Mouse0);
        w.Steps(2);
        // The creature must be seen to listen first, or the zeros below would prove nothing.
        ASSERT_EQ(w.Move(), 1);
        ASSERT_TRUE(w.player->anm->GetBool("Attack"));
        if (freeFlight) {
            w.manager->cameraMode = 0;
        } else {
            w.Spawn({10, 5, 0});
            w.Steps(1);
            w.manager->Register(*w.manager->creaturesList.back().Get());
            w.manager->selected = 1;
        }
        w.Steps(1);
        // The stick and the button are still held. Losing control must clear the parameters, not
        // leave the last ones running.
        EXPECT_EQ(w.Move(), 0);
        EXPECT_EQ(w.Idle(), 0);
        EXPECT_FALSE(w.player->anm->GetBool("Attack"));
    }
}

TEST(PlayerInput, LowHealthRefusesRunning) {
    struct Case {
        float health;
        int move;
    };
    // The limit is 20 and is itself enough to run: 19.9 with Shift held still walks (1), 20 runs
    // (2).
    for (const Case c : {Case{19.9f, 1}, Case{20, 2}}) {
        SCOPED_TRACE(c.health);
        PlayerWorld w;
        w.player->health = c.health;
        w.Axis(InputAxis::Vertical, 1);
        w.Hold(KeyCode::LeftShift);
        w.Steps(2);
        EXPECT_EQ(w.Move(), c.move);
    }
}

TEST(PlayerInput, StickSteersRelativeToTheCamera) {
    struct Case {
        float h, v, cameraYaw, turn;
        int move;
    };
    // Turn is the stick's angle plus the camera's yaw: (-0.7, 0.7) points to -45°, and with the
    // camera at 30° that makes -15°. A stick pushed only 0.4 still gives a walk.
    const Case cases[] = {
        {0, 1, 0, 0, 1},    {1, 0, 0, 90, 1},   {0, 1, 90, 90, 1},
        {0, -1, 0, 180, 1}, {0, 0.4f, 0, 0, 1}, {-0.7f, 0.7f, 30, -15, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.h << "," << c.v << " camera " << c.cameraYaw);
        PlayerWorld w;
        w.manager->GetNode().SetRotation(Euler(0, c.cameraYaw, 0));
        w.Axis(InputAxis::Horizontal, c.h);
        w.Axis(InputAxis::Vertical, c.v);
        w.Steps(2);
        EXPECT_EQ(w.Move(), c.move);
        // Compared through WrapAngle, because 180 and -180 are the same heading.
        EXPECT_NEAR(WrapAngle(w.Turn() - c.turn), 0, 0.01f);
        // Taking the camera's yaw off again leaves the stick's own angle: -15 - 30 = -45 in the
        // last case.
        EXPECT_NEAR(w.player->delta, WrapAngle(c.turn - c.cameraYaw), 0.01f);
    }
}

TEST(PlayerInput, FreeTurnOnTheSpotForWalkersAndGroundedFlyers) {
    for (const bool flyer : {false, true}) {
        SCOPED_TRACE(flyer ? "flyer on the ground" : "walker");
        PlayerWorld w;
        w.player->canFly = flyer;
        w.player->isOnGround = true;
        w.Hold(KeyCode::Mouse1);
        w.Axis(InputAxis::MouseX, 0.5f);
        w.Steps(2);
        // 10 and -10 are the turn on the spot, with the sign taken from the mouse axis.
        EXPECT_EQ(w.Move(), 10);
        // Turn is set relative to the present heading, 11.25° ahead of it at an axis of 0.5, so
        // the target moves along as the body turns.
        EXPECT_NEAR(w.Turn(), w.player->GetNode().eulerAngles().y + 11.25f, 0.01f);
        w.Axis(InputAxis::MouseX, -0.5f);
        w.Steps(1);
        EXPECT_EQ(w.Move(), -10);
    }
}

TEST(PlayerInput, FlyersAndSwimmersClimbDiveAndSwimInPlace) {
    PlayerWorld w;
    auto& c = *w.player;
    c.canFly = true;
    // PlayerWorld allows jumping. It is switched off here so that Space means climbing.
    c.canJump = false;
    c.isOnGround = false;
    w.Hold(KeyCode::Space);
    w.Steps(2);
    EXPECT_EQ(c.anm->GetFloat("Pitch"), -1);  // climb
    EXPECT_EQ(w.Move(), 0);                   // a flyer without stick input glides
    w.Hold(KeyCode::Space, false);
    w.Hold(KeyCode::LeftControl);
    w.Axis(InputAxis::Vertical, 1);
    w.Steps(1);
    EXPECT_EQ(c.anm->GetFloat("Pitch"), 1);  // dive
    EXPECT_EQ(w.Move(), 2);                  // a flyer's full stick is its fast flight

    // A swimmer holding dive with no stick swims down in place.
    c.canFly = false;
    // LeftControl is still held from the dive above, and that alone keeps the swimmer moving once
    // the stick is back at 0.
    c.canSwim = true;
    w.Axis(InputAxis::Vertical, 0);
    w.Steps(1);
    EXPECT_EQ(w.Move(), 1);
    w.Hold(KeyCode::LeftShift);
    w.Steps(1);
    EXPECT_EQ(w.Move(), 2);
    // Free-turn mode: the stick moves forward and back.
    w.Hold(KeyCode::Mouse1);
    w.Axis(InputAxis::Vertical, -1);
    w.Steps(1);
    // Without Mouse1 a stick pulled back turns the creature by 180° and walks it forward, as in
    // StickSteersRelativeToTheCamera. Here it keeps its heading and backs up.
    EXPECT_EQ(w.Move(), -1);
}

TEST(PlayerInput, JumpCrouchAndInvert) {
    PlayerWorld w;
    auto& c = *w.player;
    c.crouch_Max = 0.4f;
    c.canInvertBody = true;
    w.Hold(KeyCode::Space);
    w.Steps(2);
    EXPECT_EQ(w.Move(), 3);
    c.onJump = true;  // in the air a held Space jumps no more
    w.Steps(1);
    EXPECT_EQ(w.Move(), 0);

    // Crouching depends on useIK: with it off, LeftControl changes nothing.
    for (const bool useIK : {false, true}) {
        w.manager->useIK = useIK;
        w.Hold(KeyCode::LeftControl);
        w.Steps(1);
        EXPECT_EQ(c.onCrouch, useIK);
        w.Hold(KeyCode::LeftControl, false);
        w.Steps(1);
        EXPECT_FALSE(c.onCrouch);
    }
    EXPECT_FLOAT_EQ(c.crouch, 0.4f);

    InputSystem::Instance().Inject(InputEvent::Down(KeyCode::R));
    w.Steps(1);
    EXPECT_TRUE(c.onInvert);
    w.Steps(1);  // held, not pressed again
    EXPECT_TRUE(c.onInvert);
}

TEST(PlayerInput, AttackHuntsFor500Steps) {
    PlayerWorld w;
    w.Hold(KeyCode::Mouse0);
    w.Steps(2);
    EXPECT_EQ(w.player->behavior, "Hunt");
    // Still 500 after two steps, so the count is renewed while the button is held and runs down
    // only after release.
    EXPECT_EQ(w.player->behaviorCount, 500);
    w.Hold(KeyCode::Mouse0, false);
    w.Steps(10);
    EXPECT_EQ(w.player->behavior, "Hunt");
    EXPECT_FALSE(w.player->anm->GetBool("Attack"));
    // Jumps to the end of the countdown instead of running hundreds of steps.
    w.player->behaviorCount = 1;
    w.Steps(2);
    EXPECT_EQ(w.player->behavior, "Player");
}

TEST(PlayerInput, IdleKeyPicksOnlyTheSpeciesIdles) {
    PlayerWorld w;
    w.Hold(KeyCode::E);
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        w.Steps(1);
        seen.insert(w.Idle());
    }
    seen.erase(0);  // the first step before E arrives
    // Comparing whole sets fails both when one of the two idles never comes up and when another
    // code slips in.
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST(PlayerInput, AtTheShoreFDrinksEvenWithFoodAtHand) {
    PlayerWorld w;
    auto& c = *w.player;
    c.water = 50;
    c.loop = -100000;  // no status ticks during the test
    c.isNearWater = true;
    c.posTGT = Vec3(1, 0, 1);  // food already found
    w.Hold(KeyCode::F);
    w.Steps(11);
    EXPECT_EQ(w.Idle(), 6);
    EXPECT_EQ(c.behavior, "Water");
    // 50 + 11 × 0.1 = 51.1, so each of the 11 steps must have drunk.
    EXPECT_NEAR(c.water, 51.1f, 0.01f);  // 0.1 a step
}

// A flat terrain 100 m square at the origin with one grass layer, grass only in one cell.
Terrain& GrassTerrain(Scene& scene) {
    auto data = std::make_shared<TerrainData>(33, Vec3(100, 20, 100));
    data->SetDetailResolution(50);
    data->SetDetailPrototypes({DetailPrototype{}});
    // 50 detail cells over 100 m are 2 m wide, so cell 25 starts at 50 m.
    data->SetDetailDensity(25, 25, 0, 4);  // x 50..52, z 50..52
    Terrain& terrain = scene.CreateNode("Terrain").AddComponent<Terrain>();
    terrain.SetTerrainData(data);
    return terrain;
}

TEST(PlayerInput, HerbivoreGrazesGrassButNotBareGround) {
    for (const bool onGrass : {true, false}) {
        SCOPED_TRACE(onGrass ? "on grass" : "bare ground");
        // (51, 51) is the middle of the grass cell, while (20, 20) falls in cell 10, which has
        // none.
        PlayerWorld w(onGrass ? Vec3(51, 1, 51) : Vec3(20, 1, 20));
        GrassTerrain(w.engine.activeScene());
        // The terrain is created after the world's first step, so the manager is given it by hand.
        w.manager->t = Terrain::Active();
        auto& c = *w.player;
        c.herbivorous = true;
        c.withersSize = 1;
        c.food = 50;
        w.Hold(KeyCode::F);
        w.Steps(3);
        if (onGrass) {
            EXPECT_EQ(c.behavior, "Food");
            EXPECT_EQ(w.Idle(), 5);
            EXPECT_GT(c.food, 50);
            // The target is the spot where the creature stands: it grazes in place.
            EXPECT_NEAR(c.posTGT.x, c.GetNode().position().x, 0.01f);
        } else {
            // A zero vector in posTGT stands for no target.
            EXPECT_EQ(c.posTGT, Vec3(0));
            EXPECT_EQ(c.food, 50);
            EXPECT_EQ(w.Idle(), 0);
        }
        // Letting go of F drops the food target.
        w.Hold(KeyCode::F, false);
        w.Steps(2);
        EXPECT_EQ(c.posTGT, Vec3(0));
    }
}

TEST(PlayerInput, TallHerbivoreBrowsesATree) {
    PlayerWorld w({0, 1, 0});
    GrassTerrain(w.engine.activeScene());
    w.manager->t = Terrain::Active();
    auto& c = *w.player;
    c.herbivorous = true;
    c.withersSize = 9;
    Node& head = c.GetNode().CreateChild("Head");
    // The node is at y = 1, so the head is at 11 in the world.
    head.SetLocalPosition({0, 10, 0});
    c.Head = head.Self();
    w.Hold(KeyCode::F);
    w.Steps(2);
    EXPECT_EQ(c.posTGT, Vec3(0));  // no tree in reach

    Node& tree = w.engine.activeScene().CreateNode("Tree");
    // The layer is what marks the collider as a tree for the search.
    tree.SetLayer(PhysicsLayers::kTree);
    tree.SetPosition({4, 10, 0});
    tree.AddComponent<SphereCollider>();
    w.Steps(2);
    EXPECT_EQ(c.behavior, "Food");
    // The target is at head height, 1 + 10 = 11, not at the tree's own y of 10.
    EXPECT_NEAR(c.posTGT.y, 11, 0.1f);
}

TEST(PlayerInput, CarnivoreEatsACarcassButNotALiveCreature) {
    PlayerWorld w;
    auto& c = *w.player;
    c.withersSize = 2;
    auto& other = w.Spawn({2, 5, 0});
    w.Steps(1);
    w.manager->Register(other.GetNode());
    w.Hold(KeyCode::F);
    w.Steps(2);
    EXPECT_EQ(c.posTGT, Vec3(0));
    EXPECT_NE(c.behavior, "Food");
    // F stays held throughout and death is the only change, so it alone turns the neighbour into
    // food.
    other.isDead = true;
    w.Steps(2);
    EXPECT_EQ(c.behavior, "Food");
    EXPECT_EQ(c.posTGT, other.body->worldCenterOfMass());
}

TEST(PlayerInput, SleepRestoresStaminaOnlyInTheSleepState) {
    PlayerWorld w;
    auto& c = *w.player;
    // The replacement controller has a separate lying-down state before Sleep, so the test can
    // tell the two apart.
    c.anm->SetController(SleepController());
    c.stamina = 50;
    c.health = 50;
    c.loop = -100000;  // no status ticks during the test
    w.Hold(KeyCode::Q);
    w.Steps(2);
    EXPECT_EQ(w.Idle(), 7);
    w.Steps(10);
    EXPECT_EQ(c.stamina, 50);  // lying down: the sleep loop is not reached yet
    w.Steps(30);
    EXPECT_EQ(c.behavior, "Repose");
    EXPECT_GT(c.stamina, 50);
    EXPECT_GT(c.health, 50);  // rest heals too
    const float staminaBefore = c.stamina;
    w.Steps(10);
    // Ten steps asleep restore 0.5, that is 0.05 a step.
    EXPECT_NEAR(c.stamina - staminaBefore, 0.5f, 0.01f);
}

TEST(PlayerInput, HeadLookFollowsTheMouseWithinTheLimits) {
    PlayerWorld w;
    auto& c = *w.player;
    c.yaw_Max = 10;
    c.pitch_Max = 5;
    w.Hold(KeyCode::Mouse2);
    w.Axis(InputAxis::MouseX, -20);
    w.Axis(InputAxis::MouseY, 20);
    // Enough steps for the head to reach its limits. The mouse values of 20 ask for more than
    // either limit allows.
    w.Steps(40);
    EXPECT_TRUE(c.onHeadMove);
    // A mouse axis of -20 ends at +10: headX runs against the horizontal axis, while headY follows
    // the vertical one.
    EXPECT_NEAR(c.headX, 10, 0.01f);
    EXPECT_NEAR(c.headY, 5, 0.01f);
    w.Hold(KeyCode::Mouse2, false);
    w.Steps(1);
    EXPECT_FALSE(c.onHeadMove);
}

// --- the driving seam ---------------------------------------------------------------------

class TimetableDirector : public CreatureDirector {
  public:
    int drives = 0;
    void DriveCreature(Creature& creature, const ActionCodes&) override {
        ++drives;
        const DriveParameters p(creature.anm.Get());
        // Move 2 and Turn 45 differ from the 1 and 0 that the held stick produces, so the
        // parameters show who wrote them.
        p.SetMove(2);
        p.SetTurn(45);
    }
};

TEST(DrivingSeam, ExactlyOneDriverWritesTheParameters) {
    PlayerWorld w;
    auto& c = *w.player;
    // The stick stays forward for the whole test, so the player's input is there to be overridden
    // and later to be picked up again.
    w.Axis(InputAxis::Vertical, 1);
    w.Steps(2);
    EXPECT_EQ(c.DrivenBy(), CreatureDriverKind::Player);
    EXPECT_EQ(w.Move(), 1);

    auto& director =
        w.engine.activeScene().CreateNode("Director").AddComponent<TimetableDirector>();
    c.SetDirector(&director);
    w.Steps(3);
    EXPECT_EQ(c.DrivenBy(), CreatureDriverKind::Director);
    EXPECT_EQ(w.Move(), 2);
    EXPECT_EQ(w.Turn(), 45);
    EXPECT_GE(director.drives, 3);

    // A director that goes away hands the creature back.
    director.GetNode().Destroy();
    // Nothing calls SetDirector again: the creature has to notice by itself that its director is
    // gone.
    w.Steps(2);
    EXPECT_EQ(c.DrivenBy(), CreatureDriverKind::Player);
    EXPECT_EQ(w.Move(), 1);

    c.useAI = true;
    // No step lies in between, so DrivenBy answers from the creature's current state and not from
    // the last drive.
    EXPECT_EQ(c.DrivenBy(), CreatureDriverKind::AI);
    c.health = 0;
    w.Steps(1);
    // Death outranks the AI, which is still switched on. The animator then gets Idle -1 and no
    // movement.
    EXPECT_EQ(c.DrivenBy(), CreatureDriverKind::Dead);
    EXPECT_EQ(w.Idle(), -1);
    EXPECT_EQ(w.Move(), 0);
}

}  // namespace
}  // namespace dinosim
