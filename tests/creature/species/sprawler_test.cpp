// The sprawlers: Sarco swims as the swimmers do, pushed by "Move" along its Root bone's right
// axis (forward is the bone's −right) and sideways along its head's right, paddling sounds the
// water; on land and wading at the water's edge Dime and Sarco walk on their own pushes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "creature/creature_clips.h"
#include "creature/species/sprawler.h"
#include "creature/test_creature.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/math/math.h"
#include "platform/physics/box_collider.h"

namespace dinosim {
namespace {

constexpr float kStep = 0.02f;

// Velocity after one step of an acceleration `a` on a body with linear drag `drag`.
float AfterStep(float a, float drag) {
    return a * kStep / (1 + drag * kStep);
}

// A sprawler on its belly: the limbs reach out sideways from the root bone.
void Dress(Sprawler& c) {
    const std::string& species = c.behaviour().species;
    Node& root = c.GetNode();
    Node& model = *root.GetChild(0);
    model.SetName(species);
    Node& rootBone = *model.Find("Root");
    Node& head = rootBone.CreateChild("Neck0").CreateChild("Head");
    head.SetLocalPosition({0, 0, 1});
    head.CreateChild("Jaw").CreateChild("Tip").SetLocalPosition({0, 0, 0.5f});
    rootBone.CreateChild("Tail0").SetLocalPosition({0, 0, -1});
    const struct {
        const char *upper, *middle, *foot;
        float x, z;
    } limbs[] = {{"Right_Hips", "Right_Leg", "Right_Foot0", 0.4f, -0.5f},
                 {"Left_Hips", "Left_Leg", "Left_Foot0", -0.4f, -0.5f},
                 {"Right_Arm0", "Right_Arm1", "Right_Hand", 0.4f, 0.5f},
                 {"Left_Arm0", "Left_Arm1", "Left_Hand", -0.4f, 0.5f}};
    for (const auto& l : limbs) {
        Node& a = rootBone.CreateChild(l.upper);
        a.SetLocalPosition({l.x, 0, l.z});
        Node& b = a.CreateChild(l.middle);
        b.SetLocalPosition({l.x, -0.4f, 0});
        Node& f = b.CreateChild(l.foot);
        f.SetLocalPosition({0, -0.55f, 0});
        f.CreateChild("Toe").CreateChild("ToeTip").SetLocalPosition({0, 0, 0.1f});
    }
    c.anm->SetController(testing::ControllerWithStates(species, c.behaviour().stateNames));
    testing::AddClipLibrary(root, c.behaviour(), 0.1f);
    root.GetComponent<CapsuleCollider>()->SetFriction(0);
    testing::GiveSpeeds(c, species);
}

// Flat, frictionless ground at height 0; the water surface is set per test.
struct SprawlerWorld : testing::CreatureWorld {
    SprawlerWorld() {
        manager->useRaycast = true;
        manager->timeAfterDead = 0;
        Node& ground = engine.activeScene().CreateNode("Ground");
        ground.SetPosition({0, -0.5f, 0});
        auto& box = ground.AddComponent<BoxCollider>();
        box.SetSize({400, 1, 400});
        box.SetFriction(0);
    }

    template <class S>
    S& Place(const Vec3& position, bool amphibian) {
        S& c = Spawn<S>(position, false);
        c.canWalk = true;
        c.canSwim = amphibian;
        Dress(c);
        Steps(3);
        return c;
    }

    NullAudioBackend& audio() { return *AudioSystem::Ensure(engine).nullBackend(); }
};

void Play(Sprawler& c, const char* state, float t) {
    c.anm->Play(c.behaviour().species + "|" + state, 0, t);
}

TEST(SarcoSwimming, MovePushesAlongTheRootBoneForwardOrTheHeadRight) {
    SprawlerWorld w;
    w.manager->waterAlt = 20;  // deep water over the ground
    Sarco& c = w.Place<Sarco>({0, 5, 0}, true);
    // The Root bone is turned and tilted and the head is turned on the neck: neither axis is
    // the body's own.
    Node& rootBone = *c.GetNode().FindDeep("Root");
    rootBone.SetLocalRotation(Euler(0, 90, 30));
    c.GetNode().FindDeep("Head")->SetLocalRotation(Euler(0, -60, 0));
    Play(c, "Swim", 0);
    w.Steps(1);
    ASSERT_TRUE(c.isInWater);
    EXPECT_FALSE(c.anm->GetBool("OnGround"));

    const Vec3 axis = glm::normalize(rootBone.forward());
    const Vec3 headRight = glm::normalize(c.Head->right());
    const struct {
        int move;
        Vec3 dir;
        float force;
    } cases[] = {
        {1, axis, 40},       {-1, -axis, 20},       {2, axis, 100}, {3, axis, 100},
        {10, headRight, 20}, {-10, -headRight, 20}, {0, axis, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.move);
        // The push the step gives the controller's "Move" (whoever drives it), applied in the
        // next physics step; the step's own push adds nothing while "Move" stays 0.
        c.body->SetVelocity(Vec3(0));
        c.SwimPush(k.move);
        w.Steps(1);
        ASSERT_TRUE(c.isInWater);
        // Swimming: drag 1 and a swimmer's divisor of 4 / drag.
        EXPECT_EQ(c.body->drag(), 1);
        const Vec3 v = c.body->velocity();
        const float expected = AfterStep(k.force / 4, 1);
        EXPECT_NEAR(glm::dot(v, k.dir), expected, 0.002 * expected + 1e-4);
        EXPECT_NEAR(glm::length(v - k.dir * glm::dot(v, k.dir)), 0, 1e-3);
        EXPECT_TRUE(c.isOnLevitation);
    }
}

TEST(SarcoSwimming, OnLandTheSameSarcoWalksAndItsPaddlesSoundTheWater) {
    SprawlerWorld w;
    w.manager->waterAlt = -10;  // dry land
    Sarco& land = w.Place<Sarco>({0, 0.02f, 0}, true);
    ASSERT_TRUE(land.isOnGround);
    EXPECT_TRUE(land.anm->GetBool("OnGround"));
    land.anm->SetInteger("Move", 1);  // no swim push out of the water
    Play(land, "Idle1A", 0);
    land.body->SetVelocity(Vec3(0));
    w.Steps(1);
    EXPECT_NEAR(glm::length(Vec3(land.body->velocity().x, 0, land.body->velocity().z)), 0, 1e-3);
    EXPECT_EQ(land.body->drag(), 4);

    // At the water's edge, the surface about its body and its feet on the ground, it wades: its
    // land support holds it on its feet and no swim push drags it along the shore.
    SprawlerWorld shore;
    shore.manager->waterAlt = 0.5f;
    Sarco& wader = shore.Place<Sarco>({0, 0.02f, 0}, true);
    ASSERT_TRUE(wader.isOnWater);
    ASSERT_TRUE(wader.isOnGround);
    wader.anm->SetInteger("Move", 1);
    Play(wader, "Idle1A", 0);
    wader.body->SetVelocity(Vec3(0));
    shore.Steps(1);
    EXPECT_TRUE(wader.anm->GetBool("OnGround"));
    EXPECT_FALSE(wader.isOnLevitation);
    EXPECT_NEAR(glm::length(Vec3(wader.body->velocity().x, 0, wader.body->velocity().z)), 0, 1e-3);

    SprawlerWorld sea;
    sea.manager->waterAlt = 20;
    Sarco& c = sea.Place<Sarco>({0, 5, 0}, true);
    Play(c, "Swim", 0);
    sea.audio().ClearPlays();
    sea.Steps(100);  // two one-second cycles, two strokes each
    const auto& plays = sea.audio().plays();
    auto count = [&](const char* clip) {
        return std::count_if(plays.begin(), plays.end(),
                             [&](const PlayRecord& p) { return p.clip == clip; });
    };
    EXPECT_EQ(count("Waterflush"), 4);
    EXPECT_EQ(count("Medstep"), 0);
}

TEST(SprawlerGaits, LandPushesMatchTheSpeciesTable) {
    const struct {
        const char* name;
        bool sarco;
        float walk, run, back, strafe;
    } table[] = {{"Dime", false, 18, 60, 15, 8}, {"Sarco", true, 30, 75, 20, 8}};
    for (const auto& s : table) {
        SCOPED_TRACE(s.name);
        SprawlerWorld w;
        w.manager->waterAlt = -10;
        Sprawler& c = s.sarco ? static_cast<Sprawler&>(w.Place<Sarco>({0, 0.02f, 0}, true))
                              : w.Place<Dime>({0, 0.02f, 0}, false);
        ASSERT_TRUE(c.isOnGround);
        const Vec3 fwd = c.GetNode().forward(), right = c.GetNode().right();
        const struct {
            const char* state;
            float t;
            Vec3 dir;
            float force;
        } gaits[] = {{"Walk", 0.1f, fwd, s.walk},
                     {"Run", 0.1f, fwd, s.run},
                     {"Step2-", 0.5f, -fwd, s.back},
                     {"Strafe2+", 0.1f, right, s.strafe},
                     {"Strafe2-", 0.1f, -right, s.strafe}};
        for (const auto& g : gaits) {
            SCOPED_TRACE(g.state);
            Play(c, g.state, g.t);
            c.body->SetVelocity(Vec3(0));
            w.Steps(1);
            const Vec3 v = c.body->velocity();
            const Vec3 flat(v.x, 0, v.z);
            const float expected = AfterStep(g.force, 4);
            EXPECT_NEAR(glm::dot(flat, g.dir), expected, 0.002 * expected);
            EXPECT_NEAR(glm::length(flat - g.dir * glm::dot(flat, g.dir)), 0, 1e-3);
        }
    }
}

}  // namespace
}  // namespace dinosim
