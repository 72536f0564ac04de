#pragma once
// A small skeleton and controller shared by the animation tests:
//   Carn ─ Spine ─ Head
//        └ Tail
// States (Spine pose tells which one shows): Idle1A (loop, 1 s, Spine identity),
// Walk (loop, 0.5 s, Spine yaw 90), Bite (once, 0.5 s, Spine pitch 40), Die (once, 1 s, Spine
// roll 90). Idle <-> Walk on Move == 1 / 0 (0.25 s), Attack trigger: Idle -> Bite at once,
// Bite -> Idle at exit time 0.9 (0.125 s), any state -> Die on Idle == -1 (0.25 s, not to
// itself). Times and durations are powers of two so frame counts are exact.

#include <gtest/gtest.h>

#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/math/rotation.h"

namespace dinosim::animation_test {

inline std::shared_ptr<AnimationClip> ConstantClip(const char* name, float length, bool loop,
                                                   const char* bone, Quat rotation) {
    auto clip = std::make_shared<AnimationClip>(name, length, loop);
    clip->AddRotationKey(bone, 0, rotation).AddRotationKey(bone, length, rotation);
    return clip;
}

inline const Quat kIdlePose = IdentityQuat();
inline const Quat kWalkPose = AngleAxis(90, kUp);
inline const Quat kBitePose = AngleAxis(40, kRight);
inline const Quat kDiePose = AngleAxis(90, kForward);

inline AnimatorControllerPtr CarnController() {
    using Mode = AnimatorConditionMode;
    AnimatorControllerBuilder b("Carn");
    b.AddParameter("Move", AnimatorParameterType::Int, 0);
    b.AddParameter("Idle", AnimatorParameterType::Int, 0);
    b.AddParameter("Attack", AnimatorParameterType::Trigger);
    b.AddState("Carn|Idle1A", ConstantClip("idle", 1, true, "Spine", kIdlePose));
    b.AddState("Carn|Walk", ConstantClip("walk", 0.5f, true, "Spine", kWalkPose));
    b.AddState("Carn|Bite", ConstantClip("bite", 0.5f, false, "Spine", kBitePose));
    b.AddState("Carn|Die", ConstantClip("die", 1, false, "Spine", kDiePose));
    b.AddTransition("Carn|Idle1A", "Carn|Walk").When("Move", Mode::Equals, 1).Duration(0.25f);
    b.AddTransition("Carn|Walk", "Carn|Idle1A").When("Move", Mode::Equals, 0).Duration(0.25f);
    b.AddTransition("Carn|Idle1A", "Carn|Bite").WhenTrigger("Attack").Duration(0);
    b.AddTransition("Carn|Bite", "Carn|Idle1A").ExitTime(0.9f).Duration(0.125f);
    b.AddAnyStateTransition("Carn|Die")
        .When("Idle", Mode::Equals, -1)
        .Duration(0.25f)
        .CanTransitionToSelf(false);
    auto controller = b.Build();
    EXPECT_TRUE(controller) << (b.errors().empty() ? "" : b.errors().front());
    return controller;
}

inline ::testing::AssertionResult SameRotation(const Quat& actual, const Quat& expected) {
    const float degrees = Angle(actual, expected);
    if (degrees < 0.01f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << degrees << " degrees";
}

class Rig : public ::testing::Test {
  protected:
    Rig()
        : root(engine.activeScene().CreateNode("Carn")),
          spine(root.CreateChild("Spine")),
          head(spine.CreateChild("Head")),
          tail(root.CreateChild("Tail")),
          animator(root.AddComponent<Animator>()) {
        animator.SetController(CarnController());
    }

    // Steps the animator directly until `done` or `maxFrames`; returns the frames stepped.
    template <class Done>
    int StepUntil(float dt, int maxFrames, Done done) {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            animator.Update(dt);
            if (done()) return frame;
        }
        return -1;
    }
    bool Current(const char* name) const {
        return animator.GetCurrentAnimatorStateInfo(0).IsName(name);
    }
    bool Next(const char* name) const { return animator.GetNextAnimatorStateInfo(0).IsName(name); }

    Engine engine;
    Node& root;
    Node& spine;
    Node& head;
    Node& tail;
    Animator& animator;
};

}  // namespace dinosim::animation_test
