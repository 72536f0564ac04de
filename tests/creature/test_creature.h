#pragma once
// A bare test creature: root tagged "Creature" with a rigid body, a capsule, an animator with
// the shared parameters and a two-state controller, two audio sources, and a model node
// "Test" whose first child is the root bone one unit up. A manager sits on the main camera.

#include <memory>

#include "creature/creature.h"
#include "creature/manager.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator_controller_builder.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace dinosim::testing {

// A creature with no species behaviour: its physics step runs the status update only.
class BareCreature : public Creature {
  public:
    int steps = 0;
    void FixedUpdate() override {
        StatusUpdate();
        ++steps;
    }
};

// A director that leaves the animation parameters as the test set them, so a test can play a
// species' states by hand.
class HandsOffDirector : public CreatureDirector {
  public:
    void DriveCreature(Creature&, const ActionCodes&) override {}
};

inline AnimatorControllerPtr TestController() {
    AnimatorControllerBuilder b("Test");
    b.AddParameter("Move", AnimatorParameterType::Int, 0);
    b.AddParameter("Idle", AnimatorParameterType::Int, 0);
    b.AddParameter("Attack", AnimatorParameterType::Bool, 0);
    b.AddParameter("Turn", AnimatorParameterType::Float, 0);
    b.AddParameter("Pitch", AnimatorParameterType::Float, 0);
    b.AddParameter("OnGround", AnimatorParameterType::Bool, 0);
    auto idle = std::make_shared<AnimationClip>("Idle", 1.0f, true);
    auto walk = std::make_shared<AnimationClip>("Walk", 1.0f, true);
    b.AddState("Test|Idle", idle);
    b.AddState("Test|Walk", walk);
    b.AddTransition("Test|Idle", "Test|Walk")
        .When("Move", AnimatorConditionMode::Equals, 1)
        .Duration(0);
    b.AddTransition("Test|Walk", "Test|Idle")
        .When("Move", AnimatorConditionMode::Equals, 0)
        .Duration(0);
    return b.Build();
}

struct CreatureWorld {
    Engine engine;
    Manager* manager = nullptr;

    CreatureWorld() {
        PhysicsWorld::Ensure(engine);
        AnimationSystem::Ensure(engine);
        AudioSystem::Ensure(engine, AudioBackendKind::Null);
        Node& camera = engine.activeScene().CreateNode("Main Camera");
        camera.SetTag("MainCamera");
        manager = &camera.AddComponent<Manager>();
        manager->timeAfterDead = 3;
    }

    template <class C = BareCreature>
    C& Spawn(const Vec3& position, bool ai = true) {
        Node& root = engine.activeScene().CreateNode("creature");
        root.SetTag("Creature");
        root.SetPosition(position);
        Node& model = root.CreateChild("Test");
        Node& rootBone = model.CreateChild("Root");
        rootBone.SetLocalPosition({0, 1, 0});
        auto& rb = root.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        auto& capsule = root.AddComponent<CapsuleCollider>();
        capsule.SetCenter({0, 1, 0});
        auto& animator = root.AddComponent<Animator>();
        animator.SetController(TestController());
        auto& voice = root.AddComponent<AudioSource>();
        auto& effects = root.AddComponent<AudioSource>();
        C& c = root.AddComponent<C>();
        c.useAI = ai;
        c.body = &rb;
        c.anm = &animator;
        c.source = {Ref<AudioSource>(&voice), Ref<AudioSource>(&effects)};
        return c;
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(0.02);
    }
};

}  // namespace dinosim::testing
