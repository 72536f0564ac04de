// The layer-0 state machine: when transitions fire, how time and transition progress move,
// Play, speed and Rebind. Driven through Animator::Update so each step is one known delta.
#include "animation_rig.h"
#include "platform/core/log.h"

namespace dinosim::animation_test {
namespace {

constexpr float kFrame = 1.0f / 16.0f;

using StateMachine = Rig;

TEST_F(StateMachine, IdleToWalkStartsOnTheFrameMoveIsSeenAndBlendsOverItsDuration) {
    animator.Update(kFrame);
    animator.Update(kFrame);
    EXPECT_TRUE(Current("Carn|Idle1A"));
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_FALSE(animator.GetNextAnimatorStateInfo(0).IsName("Carn|Walk"));

    animator.SetInteger("Move", 1);
    animator.Update(kFrame);
    ASSERT_TRUE(animator.IsInTransition(0));
    EXPECT_TRUE(Current("Carn|Idle1A"));
    EXPECT_TRUE(Next("Carn|Walk"));
    EXPECT_FALSE(Current("Carn|Walk"));

    // 0.25 s at 1/16 s per frame: progress 0 → 0.25 → 0.5 → 0.75 → done.
    const float progress[] = {0, 0.25f, 0.5f, 0.75f};
    for (float expected : progress) {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(animator.IsInTransition(0));
        EXPECT_FLOAT_EQ(animator.GetAnimatorTransitionInfo(0).normalizedTime, expected);
        animator.Update(kFrame);
    }
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_TRUE(Current("Carn|Walk"));
    EXPECT_FALSE(animator.GetNextAnimatorStateInfo(0).valid);
    // The walk ran during the blend: four frames of a 0.5 s clip.
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);

    animator.SetInteger("Move", 0);
    EXPECT_EQ(StepUntil(kFrame, 20, [&] { return Current("Carn|Idle1A"); }), 5);
}

TEST_F(StateMachine, BiteReturnsToIdleAtItsExitTimeWhateverTheFrameLength) {
    // Bite lasts 0.5 s and leaves at 0.9 of it: the first frame reaching 0.45 s starts the
    // return, even when one frame is longer than the whole clip.
    struct Case {
        float dt;
        int frames;
    };
    const Case cases[] = {{1.0f / 64, 29}, {1.0f / 16, 8}, {0.3f, 2}, {2.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        animator.Rebind();
        animator.SetTrigger("Attack");
        animator.Update(c.dt);
        ASSERT_TRUE(Current("Carn|Bite"));
        EXPECT_FALSE(animator.IsInTransition(0));
        EXPECT_EQ(StepUntil(c.dt, 100, [&] { return animator.IsInTransition(0); }), c.frames);
        EXPECT_TRUE(Next("Carn|Idle1A"));
        // The trigger was used up: once back in Idle it stays there.
        StepUntil(c.dt, 100, [&] { return !animator.IsInTransition(0); });
        for (int i = 0; i < 4; ++i) animator.Update(c.dt);
        EXPECT_TRUE(Current("Carn|Idle1A"));
    }
}

TEST_F(StateMachine, ExitTimeBelowOneComesBackEveryLoopAndNeedsItsConditionsThen) {
    AnimatorControllerBuilder b("Loop");
    b.AddParameter("Go", AnimatorParameterType::Bool);
    b.AddState("L|Loop").Loop(true);  // no clip: one pass is 1 s
    b.AddState("L|Out");
    b.AddTransition("L|Loop", "L|Out").ExitTime(0.5f).WhenTrue("Go").Duration(0);
    animator.SetController(b.Build());

    animator.Update(0.25f);
    animator.Update(0.25f);  // crosses 0.5 with Go false
    animator.Update(0.25f);
    animator.SetBool("Go", true);
    animator.Update(0.25f);  // 1.0: Go holds, but no exit point
    EXPECT_TRUE(Current("L|Loop"));
    animator.Update(0.25f);
    EXPECT_TRUE(Current("L|Loop"));
    animator.Update(0.25f);  // crosses 1.5
    EXPECT_TRUE(Current("L|Out"));
}

TEST_F(StateMachine, AnyStateDieInterruptsWalkOnceAndTheStateRunsOnPastItsEnd) {
    animator.SetInteger("Move", 1);
    ASSERT_GT(StepUntil(kFrame, 20, [&] { return Current("Carn|Walk"); }), 0);

    animator.SetInteger("Idle", -1);
    animator.Update(kFrame);
    ASSERT_TRUE(Next("Carn|Die"));
    EXPECT_TRUE(animator.GetAnimatorTransitionInfo(0).anyState);
    for (int i = 0; i < 48; ++i) animator.Update(kFrame);  // 3 s
    EXPECT_TRUE(Current("Carn|Die"));
    EXPECT_FALSE(animator.IsInTransition(0));  // not restarted into itself
    const AnimatorStateInfo die = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_FLOAT_EQ(die.normalizedTime, 3.0f);
    EXPECT_FALSE(die.loop);
    EXPECT_FLOAT_EQ(die.length, 1.0f);
}

TEST_F(StateMachine, NormalizedTimeKeepsGrowingAcrossLoops) {
    for (int i = 0; i < 4; ++i) animator.Update(0.5f);
    animator.Update(0.25f);
    const AnimatorStateInfo idle = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_FLOAT_EQ(idle.normalizedTime, 2.25f);
    EXPECT_TRUE(idle.loop);
    EXPECT_EQ(idle.fullPathHash, StringToHash("Carn|Idle1A"));
    EXPECT_EQ(idle.shortNameHash, idle.fullPathHash);
}

TEST_F(StateMachine, PlayJumpsToAStateAtATime) {
    animator.SetInteger("Move", 1);
    animator.Update(kFrame);
    ASSERT_TRUE(animator.IsInTransition(0));

    animator.Play("Carn|Walk", 0, 0.5f);  // cuts the blend
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_TRUE(Current("Carn|Walk"));
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    animator.Update(kFrame);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.625f);

    animator.Play("Carn|Walk");  // no time: the playing state keeps its time
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.625f);
    animator.Play(StringToHash("Carn|Walk"), 0, 0);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

    ScopedLogCapture log;
    animator.Play("Carn|Fly");
    animator.Play("Carn|Fly");
    EXPECT_TRUE(Current("Carn|Walk"));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "state 'Carn|Fly' does not exist"));
}

TEST_F(StateMachine, CrossFadeBlendsIntoAStateOverSeconds) {
    animator.SetInteger("Move", 1);  // keeps the walk once there
    animator.CrossFade("Carn|Walk", 0.25f, 0, 0.5f);
    ASSERT_TRUE(Next("Carn|Walk"));
    EXPECT_FLOAT_EQ(animator.GetNextAnimatorStateInfo(0).normalizedTime, 0.5f);
    animator.Update(0.125f);
    EXPECT_FLOAT_EQ(animator.GetAnimatorTransitionInfo(0).normalizedTime, 0.5f);
    animator.Update(0.125f);
    EXPECT_TRUE(Current("Carn|Walk"));
    EXPECT_FALSE(animator.IsInTransition(0));
}

TEST_F(StateMachine, SpeedScalesTimeAndZeroFreezesStatesAndTransitions) {
    animator.SetSpeed(2);
    animator.Update(0.25f);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);

    animator.SetSpeed(0);
    animator.SetInteger("Move", 1);
    for (int i = 0; i < 10; ++i) animator.Update(1);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    ASSERT_TRUE(animator.IsInTransition(0));
    EXPECT_FLOAT_EQ(animator.GetAnimatorTransitionInfo(0).normalizedTime, 0);

    animator.SetSpeed(1);
    animator.Update(0.125f);
    EXPECT_FLOAT_EQ(animator.GetAnimatorTransitionInfo(0).normalizedTime, 0.5f);
}

TEST_F(StateMachine, RebindResetsStateTransitionAndParameters) {
    animator.SetInteger("Move", 1);
    animator.Update(kFrame);
    ASSERT_TRUE(animator.IsInTransition(0));

    animator.Rebind();
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_TRUE(Current("Carn|Idle1A"));
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    EXPECT_EQ(animator.GetInteger("Move"), 0);
}

// The machine stops re-testing conditions while nothing changes; whatever way a parameter is
// changed after a long quiet spell, the transition it opens still starts on the next update.
TEST_F(StateMachine, AParameterChangedAfterQuietFramesStartsItsTransitionByAnyRoute) {
    struct Case {
        const char* route;
        void (*change)(Animator&);
        const char* expected;  // the state playing or being blended to one update later
    };
    const Case cases[] = {
        {"int by name", [](Animator& a) { a.SetInteger("Move", 1); }, "Carn|Walk"},
        {"int by id", [](Animator& a) { a.SetInteger(Animator::StringToHash("Move"), 1); },
         "Carn|Walk"},
        {"trigger by name", [](Animator& a) { a.SetTrigger("Attack"); }, "Carn|Bite"},
        {"trigger by id", [](Animator& a) { a.SetTrigger(Animator::StringToHash("Attack")); },
         "Carn|Bite"},
        {"any state", [](Animator& a) { a.SetInteger("Idle", -1); }, "Carn|Die"},
        {"back and forth",
         [](Animator& a) {
             a.SetInteger("Move", 1);
             a.SetInteger("Move", 0);
             a.SetInteger("Move", 1);
         },
         "Carn|Walk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        animator.Rebind();
        for (int i = 0; i < 5; ++i) animator.Update(kFrame);
        ASSERT_TRUE(Current("Carn|Idle1A"));
        c.change(animator);
        animator.Update(kFrame);
        EXPECT_TRUE(Current(c.expected) || Next(c.expected));
    }
}

}  // namespace
}  // namespace dinosim::animation_test
