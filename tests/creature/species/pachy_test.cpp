// Pachy, the dome-headed large biped with its own smaller state set: gait pushes and their
// windows, the attack windows, the pinned eating and sleeping states, the death frame and the
// get-up after a revive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creature/creature_clips.h"
#include "creature/manager.h"
#include "creature/species/pachy.h"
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

// Velocity after one step of an acceleration `a` from rest at the grounded drag of 4.
float AfterPush(float a) {
    return a * kStep / (1 + 4 * kStep);
}

// A Pachy built as its template would be (see the jumper tests for the same pattern): model
// node "Pachy" with its bones and a head, a body without engine gravity, a controller holding
// every state it tests as a 1 s looping clip, voice and effects sources, every clip it looks up.
// The manager keeps corpses and the water lies far below.
struct PachyWorld {
    Engine engine;
    NullAudioBackend* audio = nullptr;
    Pachy* pachy = nullptr;

    PachyWorld() {
        PhysicsWorld::Ensure(engine);
        AnimationSystem::Ensure(engine);
        audio = AudioSystem::Ensure(engine, AudioBackendKind::Null).nullBackend();
        Node& camera = engine.activeScene().CreateNode("Main Camera");
        camera.SetTag("MainCamera");
        auto& manager = camera.AddComponent<Manager>();
        manager.timeAfterDead = 0;
        manager.waterAlt = -1000;

        Node& root = engine.activeScene().CreateNode("creature");
        root.SetTag("Creature");
        root.SetPosition({0, 20, 0});
        Node& rootBone = root.CreateChild("Pachy").CreateChild("Root");
        rootBone.SetLocalPosition({0, 3, 0});
        for (const std::string& bone : Pachy::BoneNames()) rootBone.CreateChild(bone);
        Node& head = rootBone.CreateChild("Head");
        head.CreateChild("Jaw").CreateChild("Tip");
        auto& rb = root.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        root.AddComponent<CapsuleCollider>().SetCenter({0, 1, 0});

        AnimatorControllerBuilder b("Pachy");
        for (const char* p : {"Move", "Idle"}) b.AddParameter(p, AnimatorParameterType::Int, 0);
        b.AddParameter("Attack", AnimatorParameterType::Bool, 0);
        b.AddParameter("Turn", AnimatorParameterType::Float, 0);
        b.AddParameter("Pitch", AnimatorParameterType::Float, 0);
        b.AddParameter("OnGround", AnimatorParameterType::Bool, 0);
        for (const std::string& state : Pachy::StateNames()) {
            b.AddState(state, std::make_shared<AnimationClip>(state, 1.0f, true));
        }
        auto& animator = root.AddComponent<Animator>();
        animator.SetController(b.Build());

        auto& voice = root.CreateChild("Voice").AddComponent<AudioSource>();
        auto& effects = root.CreateChild("Effects").AddComponent<AudioSource>();
        auto& library = root.AddComponent<CreatureClips>();
        for (const std::string& name : Pachy::ClipNames()) {
            library.clips.push_back(AudioClip::Create(name, std::vector<float>(2205, 0.0f), 22050));
        }

        pachy = &root.AddComponent<Pachy>();
        pachy->body = &rb;
        pachy->anm = &animator;
        pachy->source = {Ref<AudioSource>(&voice), Ref<AudioSource>(&effects)};
        pachy->Head = NodeRef(&head);
    }

    // One step standing on its goal height (there is no ground here for it to find).
    void Step() {
        pachy->isOnGround = true;
        pachy->posY = pachy->GetNode().position().y;
        engine.RunFrame(kStep);
    }

    // Plays `state` at `t` from rest, facing +Z, and runs one step.
    void StepIn(const std::string& state, float t) {
        pachy->GetNode().SetRotation(Quat(1, 0, 0, 0));
        pachy->body->SetVelocity(Vec3(0));
        pachy->anm->Play(state, 0, t);
        Step();
    }

    int Plays(const std::string& clip, const std::string& source) const {
        int n = 0;
        for (const PlayRecord& p : audio->plays()) n += p.clip == clip && p.source == source;
        return n;
    }
};

TEST(Pachy, GaitsPushWithItsOwnForcesInsideTheirWindows) {
    const struct {
        const char* state;
        float t;
        Vec3 push;  // facing +Z, right is +X
        bool attack, constrained;
    } cases[] = {
        {"Walk", 0.3f, kForward * Pachy::kWalkForce, false, false},
        {"WalkGrowl", 0.3f, kForward * Pachy::kWalkForce, false, false},
        {"Step1+", 0.3f, kForward * Pachy::kWalkForce, false, false},
        {"Step2+", 0.7f, Vec3(0), false, false},  // second half: the foot only lands
        {"Run", 0.3f, kForward * Pachy::kRunForce, false, false},
        {"RunGrowl", 0.3f, kForward * Pachy::kRunForce, false, false},
        {"RunAtk", 0.3f, kForward * Pachy::kRunForce, true, false},
        {"Step1-", 0.6f, -kForward * Pachy::kBackForce, false, false},
        {"Step2-", 0.3f, Vec3(0), false, false},
        {"Strafe1-", 0.3f, kRight * Pachy::kStrafeForce, false, false},
        {"Strafe2+", 0.3f, kRight * Pachy::kStrafeForce, false, false},
        {"Strafe1+", 0.3f, -kRight * Pachy::kStrafeForce, false, false},
        {"Strafe2-", 0.3f, -kRight * Pachy::kStrafeForce, false, false},
        {"IdleAtk", 0.3f, Vec3(0), true, false},
        {"EatA", 0.3f, Vec3(0), false, true},
        {"Sleep", 0.3f, Vec3(0), false, true},
        {"Idle1A", 0.3f, Vec3(0), false, false},
    };
    PachyWorld w;
    for (const auto& k : cases) {
        const std::string state = std::string("Pachy|") + k.state;
        SCOPED_TRACE(state + " at " + std::to_string(k.t));
        w.StepIn(state, k.t);
        const Vec3 v = w.pachy->body->velocity();
        EXPECT_NEAR(v.x, AfterPush(k.push.x), 1e-3);
        EXPECT_NEAR(v.y, 0, 1e-3);
        EXPECT_NEAR(v.z, AfterPush(k.push.z), 1e-3);
        EXPECT_EQ(w.pachy->onAttack, k.attack);
        EXPECT_EQ(w.pachy->isConstrained, k.constrained);
    }
}

TEST(Pachy, DeathFrameMarksDeadOnlyWhenReachedAndGettingUpClearsIt) {
    const struct {
        const char* state;
        int frame;
    } deaths[] = {{"Pachy|Die1", 12}, {"Pachy|Die2", 10}};
    for (const auto& d : deaths) {
        SCOPED_TRACE(d.state);
        PachyWorld w;
        w.pachy->health = 0;  // starved: only the animation can mark it dead
        w.StepIn(d.state, (d.frame - 1) / 15.0f);
        EXPECT_FALSE(w.pachy->isDead);
        EXPECT_EQ(w.Plays("Largestep", "Effects"), 0);

        w.pachy->anm->Play(d.state, 0, d.frame / 15.0f);
        w.Step();
        EXPECT_TRUE(w.pachy->isDead);
        EXPECT_EQ(w.Plays("Largestep", "Effects"), 1);

        w.StepIn("Pachy|Die1-", 0.1f);
        EXPECT_FALSE(w.pachy->isDead);
        EXPECT_TRUE(w.pachy->isConstrained);
    }
}

}  // namespace
}  // namespace dinosim
