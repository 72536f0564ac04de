// Poses written to bones, blending, binding, and the AnimationSystem's place in the frame.
#include <cstring>
#include <limits>

#include "animation_rig.h"
#include "platform/core/log.h"

namespace dinosim::animation_test {
namespace {

using Pose = Rig;

TEST_F(Pose, BonesTakeTheClipKeysAndTheInterpolatedValuesBetween) {
    const Quat k0 = IdentityQuat();
    const Quat k1 = AngleAxis(60, kRight);
    const Quat k2 = AngleAxis(90, kUp) * AngleAxis(60, kRight);
    auto nod = std::make_shared<AnimationClip>("nod", 1.0f, false);
    nod->AddRotationKey("Spine/Head", 1.0f, k2)  // out of order on purpose
        .AddRotationKey("Spine/Head", 0.0f, k0)
        .AddRotationKey("Spine/Head", 0.5f, k1)
        .AddPositionKey("Spine/Head", 0.0f, Vec3(0, 1, 0))
        .AddPositionKey("Spine/Head", 1.0f, Vec3(0, 2, 0));
    AnimatorControllerBuilder b("Test");
    b.AddState("T|Nod", nod);
    b.AddState("T|NodLoop", nod).Loop(true);
    b.AddState("T|Still", ConstantClip("still", 1, true, "Spine", kWalkPose));
    animator.SetController(b.Build());
    const Quat spineRest = AngleAxis(10, kForward);
    const Quat tailPose = AngleAxis(33, kUp);
    spine.SetLocalRotation(spineRest);
    tail.SetLocalRotation(tailPose);

    struct Case {
        const char* state;
        float normalizedTime;
        Quat rotation;
        float height;
    };
    const Case cases[] = {
        {"T|Nod", 0.0f, k0, 1.0f},
        {"T|Nod", 0.5f, k1, 1.5f},
        {"T|Nod", 1.0f, k2, 2.0f},
        {"T|Nod", 0.25f, AngleAxis(30, kRight), 1.25f},
        {"T|Nod", 0.75f, glm::slerp(k1, k2, 0.5f), 1.75f},
        {"T|Nod", 1.5f, k2, 2.0f},                           // once: holds the last key
        {"T|NodLoop", 2.25f, AngleAxis(30, kRight), 1.25f},  // loop: wraps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.normalizedTime));
        animator.Play(c.state, 0, c.normalizedTime);
        animator.Update(0);
        EXPECT_TRUE(SameRotation(head.localRotation(), c.rotation));
        EXPECT_FLOAT_EQ(head.localPosition().y, c.height);
        // Spine is animated by another state only: it shows its pose from bind time.
        EXPECT_TRUE(SameRotation(spine.localRotation(), spineRest));
        EXPECT_TRUE(SameRotation(tail.localRotation(), tailPose));  // never animated
    }
    animator.Play("T|Still", 0, 0);
    animator.Update(0);
    EXPECT_TRUE(SameRotation(spine.localRotation(), kWalkPose));
    EXPECT_EQ(animator.boundBoneCount(), 2u);
}

// Animators keep where each curve's keys were found last; the pose must not depend on it.
TEST(KeyCursor, AnyCursorGivesThePoseOfAFreshSearch) {
    BoneCurve curve{"Head", {}, {}};
    for (int k = 0; k <= 20; ++k) {
        const float t = 0.25f * float(k) * float(k) / 20.0f;  // uneven spacing, up to 5
        curve.rotations.push_back({t, AngleAxis(25.0f * float(k), kRight)});
        curve.positions.push_back({t, Vec3(0, float(k), 0)});
    }
    const float times[] = {-1.0f,
                           0.0f,
                           0.01f,
                           0.2f,
                           0.2f,
                           0.9f,
                           1.0f,
                           1.5f,
                           1.6f,  // forward by one key, then by a few, then by many
                           2.0f,
                           2.9f,
                           4.9f,
                           7.0f,
                           0.05f,
                           4.0f,  // forward past more keys than the cursor walks
                           std::numeric_limits<float>::quiet_NaN()};
    for (std::uint32_t start : {0u, 3u, 20u, 21u, 1000u}) {
        std::uint32_t rotationCursor = start, positionCursor = start;
        for (float t : times) {  // forward, repeated, past the end and back again
            SCOPED_TRACE(testing::Message() << "cursor " << start << ", time " << t);
            const Quat q = curve.SampleRotation(t, rotationCursor);
            const Quat expected = curve.SampleRotation(t);
            EXPECT_EQ(std::memcmp(&q, &expected, sizeof q), 0);
            const Vec3 p = curve.SamplePosition(t, positionCursor);
            const Vec3 expectedP = curve.SamplePosition(t);
            EXPECT_EQ(std::memcmp(&p, &expectedP, sizeof p), 0);
        }
    }
}

// A whole curve at once keeps to what key-by-key adding makes of the same keys: sorted, one
// key per time (the later wins), merged into the bone's curve when it has one already.
TEST(AnimationClip, AWholeCurveIsAddedAsItsKeysWouldBe) {
    const auto key = [](float t) { return RotationKey{t, AngleAxis(40 * t, kRight)}; };
    const auto place = [](float t) { return PositionKey{t, Vec3(0, t, 0)}; };
    struct Case {
        const char* what;
        std::vector<RotationKey> rotations;
        std::vector<PositionKey> positions;
        bool boneKeyedBefore;
    };
    const Case cases[] = {
        {"in order", {key(0), key(0.5f), key(1)}, {place(0), place(1)}, false},
        {"out of order", {key(1), key(0), key(0.5f)}, {}, false},
        {"a time twice", {key(0), {0, AngleAxis(7, kUp)}, key(1)}, {place(0), place(0)}, false},
        {"onto a keyed bone", {key(0.25f), key(0.75f)}, {place(0.5f)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationClip whole("whole", 1, false), byKey("by key", 1, false);
        for (AnimationClip* clip : {&whole, &byKey}) {
            clip->AddRotationKey("Tail", 0.5f, AngleAxis(5, kUp));
            if (c.boneKeyedBefore) clip->AddRotationKey("Head", 0.5f, AngleAxis(9, kUp));
        }
        whole.AddCurve({"Head", c.rotations, c.positions});
        for (const RotationKey& k : c.rotations) byKey.AddRotationKey("Head", k.time, k.value);
        for (const PositionKey& k : c.positions) byKey.AddPositionKey("Head", k.time, k.value);
        ASSERT_EQ(whole.curves().size(), byKey.curves().size());
        for (std::size_t i = 0; i < whole.curves().size(); ++i) {
            const BoneCurve& a = whole.curves()[i];
            const BoneCurve& b = byKey.curves()[i];
            EXPECT_EQ(a.bone, b.bone);
            ASSERT_EQ(a.rotations.size(), b.rotations.size());
            for (std::size_t k = 0; k < a.rotations.size(); ++k) {
                EXPECT_EQ(a.rotations[k].time, b.rotations[k].time);
                EXPECT_EQ(std::memcmp(&a.rotations[k].value, &b.rotations[k].value, sizeof(Quat)),
                          0);
            }
            ASSERT_EQ(a.positions.size(), b.positions.size());
            for (std::size_t k = 0; k < a.positions.size(); ++k) {
                EXPECT_EQ(a.positions[k].time, b.positions[k].time);
                EXPECT_EQ(a.positions[k].value, b.positions[k].value);
            }
        }
    }
}

TEST_F(Pose, ATransitionSlerpsFromTheCurrentPoseToTheNextByItsProgress) {
    animator.SetInteger("Move", 1);
    animator.Update(1.0f / 16);
    EXPECT_TRUE(SameRotation(spine.localRotation(), kIdlePose));
    animator.Update(0.125f);
    ASSERT_FLOAT_EQ(animator.GetAnimatorTransitionInfo(0).normalizedTime, 0.5f);
    EXPECT_TRUE(SameRotation(spine.localRotation(), AngleAxis(45, kUp)));
    animator.Update(0.125f);
    EXPECT_TRUE(SameRotation(spine.localRotation(), kWalkPose));
}

TEST_F(Pose, RebindFindsNewBonesAndKeepsTheRestPoseOfBonesItKnew) {
    AnimatorControllerBuilder b("Jaw");
    auto bite = ConstantClip("bite", 1, true, "Jaw", AngleAxis(30, kRight));
    bite->AddRotationKey("Spine", 0, kWalkPose);
    b.AddState("J|Bite", bite);
    b.AddState("J|Rest", ConstantClip("rest", 1, true, "Jaw", IdentityQuat()));
    const Quat spineRest = AngleAxis(10, kForward);
    spine.SetLocalRotation(spineRest);
    animator.SetController(b.Build());

    ScopedLogCapture log;
    animator.Update(0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "bone 'Jaw' not found"));
    EXPECT_TRUE(SameRotation(spine.localRotation(), kWalkPose));

    Node& jaw = head.CreateChild("Jaw");
    animator.Update(0);
    EXPECT_TRUE(SameRotation(jaw.localRotation(), IdentityQuat()));  // not bound yet
    animator.Rebind();
    animator.Update(0);
    EXPECT_TRUE(SameRotation(jaw.localRotation(), AngleAxis(30, kRight)));

    animator.Play("J|Rest", 0, 0);
    animator.Update(0);
    EXPECT_TRUE(SameRotation(spine.localRotation(), spineRest));
}

// Reads the spine in Update and LateUpdate and tilts it after animation, as bone steering does.
class Steering : public Component {
  public:
    Node* bone = nullptr;
    Quat seenInUpdate{1, 0, 0, 0};
    Quat seenInLateUpdate{1, 0, 0, 0};
    static Quat Tilt() { return AngleAxis(10, kRight); }
    void Update() override { seenInUpdate = bone->localRotation(); }
    void LateUpdate() override {
        seenInLateUpdate = bone->localRotation();
        bone->SetLocalRotation(bone->localRotation() * Tilt());
    }
};

// Animators keep their bones' nodes between frames; a bone destroyed meanwhile is left alone
// from then on, and the others keep their pose (under ASan a stale pointer would show).
TEST_F(Pose, ABoneDestroyedBetweenFramesIsNoLongerWritten) {
    auto swing = std::make_shared<AnimationClip>("swing", 1.0f, true);
    swing->AddRotationKey("Spine", 0, kWalkPose).AddRotationKey("Spine", 1, kWalkPose);
    swing->AddRotationKey("Tail", 0, kBitePose).AddRotationKey("Tail", 1, kBitePose);
    AnimatorControllerBuilder b("Test");
    b.AddState("T|Swing", swing).Loop(true);
    animator.SetController(b.Build());
    engine.RunFrame(0.25);
    EXPECT_TRUE(SameRotation(tail.localRotation(), kBitePose));
    for (Node* bone : {&tail, &head}) {
        bone->Destroy();
        engine.RunFrame(0.25);  // destroyed at the end of this frame
        spine.SetLocalRotation(IdentityQuat());
        engine.RunFrame(0.25);
        EXPECT_TRUE(SameRotation(spine.localRotation(), kWalkPose));
    }
}

TEST_F(Pose, TheFrameAnimatesAfterUpdateAndBeforeLateUpdate) {
    auto& steering = root.AddComponent<Steering>();
    steering.bone = &spine;
    animator.SetInteger("Move", 1);  // stay in the walk
    animator.Play("Carn|Walk");
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        engine.RunFrame(1.0 / 60);
        EXPECT_TRUE(SameRotation(steering.seenInLateUpdate, kWalkPose));
        EXPECT_TRUE(SameRotation(spine.localRotation(), kWalkPose * Steering::Tilt()));
        if (frame > 1) {
            EXPECT_TRUE(SameRotation(steering.seenInUpdate, kWalkPose * Steering::Tilt()));
        }
    }
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 3 * (1.0 / 60) / 0.5, 1e-5);
}

TEST_F(Pose, OnlyAnimatorsEnabledOnActiveNodesAreEvaluated) {
    AnimationSystem& system = AnimationSystem::Ensure(engine);
    EXPECT_EQ(&AnimationSystem::Ensure(engine), &system);
    EXPECT_EQ(system.animatorCount(), 1u);
    auto time = [&] { return animator.GetCurrentAnimatorStateInfo(0).normalizedTime; };

    engine.RunFrame(0.25);
    EXPECT_FLOAT_EQ(time(), 0.25f);
    animator.SetEnabled(false);
    engine.RunFrame(0.25);
    root.SetActive(false);
    animator.SetEnabled(true);
    engine.RunFrame(0.25);
    EXPECT_FLOAT_EQ(time(), 0.25f);
    EXPECT_EQ(system.animatorCount(), 0u);
    root.SetActive(true);
    engine.RunFrame(0.25);
    EXPECT_FLOAT_EQ(time(), 0.5f);

    Node& other = engine.activeScene().CreateNode("Other");
    other.CreateChild("Spine");
    other.AddComponent<Animator>().SetController(CarnController());
    EXPECT_EQ(system.animatorCount(), 2u);
    root.Destroy();
    engine.RunFrame(0.25);
    EXPECT_EQ(system.animatorCount(), 1u);
}

TEST_F(Pose, CullCompletelyFreezesTimeAndPoseWhileNothingOfItIsVisible) {
    const Quat steered = AngleAxis(25, kRight);
    auto time = [&] { return animator.GetCurrentAnimatorStateInfo(0).normalizedTime; };
    animator.SetVisible(false);
    engine.RunFrame(0.25);  // always animate: invisibility does not matter
    EXPECT_FLOAT_EQ(time(), 0.25f);

    animator.SetCullingMode(AnimatorCullingMode::CullCompletely);
    spine.SetLocalRotation(steered);
    for (int i = 0; i < 4; ++i) engine.RunFrame(0.25);
    EXPECT_FLOAT_EQ(time(), 0.25f);
    EXPECT_TRUE(SameRotation(spine.localRotation(), steered));

    bool visible = true;
    animator.SetVisibilityProvider([&] { return visible; });
    engine.RunFrame(0.25);
    EXPECT_FLOAT_EQ(time(), 0.5f);
    EXPECT_TRUE(SameRotation(spine.localRotation(), kIdlePose));
    visible = false;
    engine.RunFrame(0.25);
    EXPECT_FLOAT_EQ(time(), 0.5f);
}

// A far animator writes its pose one frame in four: its states, times and transitions match
// an animator posed every frame, the pose it writes is that animator's of the same frame, and
// the bones hold it in between. Back from being culled, it writes on the first frame it is
// seen, due or not.
TEST_F(Pose, APoseIntervalWritesOneFrameInNAndKeepsTimeEveryFrame) {
    Node& other = engine.activeScene().CreateNode("Carn");
    Node& otherSpine = other.CreateChild("Spine");
    Animator& everyFrame = other.AddComponent<Animator>();
    everyFrame.SetController(CarnController());
    animator.SetPoseInterval(4);
    EXPECT_EQ(animator.poseInterval(), 4);
    for (Animator* a : {&animator, &everyFrame}) a->SetInteger("Move", 1);  // a 0.25 s blend

    constexpr float kDt = 1.0f / 64;
    int writes = 0;
    std::uint64_t count = animator.poseCount();
    Quat held = spine.localRotation();
    for (int frame = 1; frame <= 24; ++frame) {
        SCOPED_TRACE(frame);
        engine.RunFrame(kDt);
        const AnimatorStateInfo a = animator.GetCurrentAnimatorStateInfo(0);
        const AnimatorStateInfo b = everyFrame.GetCurrentAnimatorStateInfo(0);
        EXPECT_EQ(a.fullPathHash, b.fullPathHash);
        EXPECT_FLOAT_EQ(a.normalizedTime, b.normalizedTime);
        EXPECT_EQ(animator.IsInTransition(0), everyFrame.IsInTransition(0));
        EXPECT_FLOAT_EQ(animator.GetAnimatorTransitionInfo(0).normalizedTime,
                        everyFrame.GetAnimatorTransitionInfo(0).normalizedTime);
        if (animator.poseCount() != count) {
            count = animator.poseCount();
            ++writes;
            EXPECT_EQ(spine.localRotation(), otherSpine.localRotation());
            held = spine.localRotation();
        } else {
            EXPECT_EQ(spine.localRotation(), held);
        }
    }
    EXPECT_EQ(writes, 1 + 23 / 4);  // the first frame always writes, then one in four
    EXPECT_EQ(everyFrame.poseCount(), 24u);

    // Culled for a while, then seen again: the first frame seen writes the pose of the time.
    animator.SetCullingMode(AnimatorCullingMode::CullCompletely);
    everyFrame.SetCullingMode(AnimatorCullingMode::CullCompletely);
    bool visible = false;
    for (Animator* a : {&animator, &everyFrame}) a->SetVisibilityProvider([&] { return visible; });
    for (int frame = 0; frame < 3; ++frame) {
        engine.RunFrame(kDt);
        EXPECT_EQ(animator.poseCount(), count);
    }
    visible = true;
    engine.RunFrame(kDt);
    EXPECT_EQ(animator.poseCount(), count + 1);
    EXPECT_EQ(spine.localRotation(), otherSpine.localRotation());
}

TEST_F(Pose, SpeedZeroStillWritesThePoseEachFrame) {
    animator.Play("Carn|Walk", 0, 0.5f);
    animator.SetSpeed(0);
    spine.SetLocalRotation(AngleAxis(25, kRight));
    engine.RunFrame(0.25);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_TRUE(SameRotation(spine.localRotation(), kWalkPose));
}

}  // namespace
}  // namespace dinosim::animation_test
