// Animator parameters by name and by id, and the builder's checks of authored controllers.
#include <functional>

#include "animation_rig.h"
#include "platform/core/log.h"

namespace dinosim::animation_test {
namespace {

using Mode = AnimatorConditionMode;
using Type = AnimatorParameterType;

// Replaces the rig's controller with one that has a parameter of each type. The non-zero defaults
// matter: reading an unknown parameter gives 0, so a default of 0 could not be told from a failed
// lookup.
class Parameters : public Rig {
  protected:
    Parameters() {
        AnimatorControllerBuilder b("Params");
        b.AddParameter("Speed", Type::Float, 1.5f);
        b.AddParameter("Move", Type::Int, 2);
        // Defaults are passed as numbers for every type; 1 makes the bool start true.
        b.AddParameter("OnGround", Type::Bool, 1);
        b.AddParameter("Attack", Type::Trigger);
        // Neither state has a clip, as only the state names are tested. The first one added is
        // where the machine starts, since no default state is set.
        b.AddState("P|Idle");
        b.AddState("P|Bite");
        // With no duration the switch completes within one update, so a single Update is enough to
        // see P|Bite as the current state.
        b.AddTransition("P|Idle", "P|Bite").WhenTrigger("Attack").Duration(0);
        animator.SetController(b.Build());
    }
};

TEST_F(Parameters, DefaultsThenSetByNameReadByIdAndBack) {
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.5f);
    EXPECT_EQ(animator.GetInteger("Move"), 2);
    EXPECT_TRUE(animator.GetBool("OnGround"));

    animator.SetFloat("Speed", 3.25f);
    animator.SetInteger("Move", -1);
    animator.SetBool("OnGround", false);
    EXPECT_FLOAT_EQ(animator.GetFloat(Animator::StringToHash("Speed")), 3.25f);
    EXPECT_EQ(animator.GetInteger(Animator::StringToHash("Move")), -1);
    EXPECT_FALSE(animator.GetBool(Animator::StringToHash("OnGround")));

    // constexpr makes the compiler work out the id, which must equal the one the animator finds
    // for the same name at run time.
    static constexpr int kMove = StringToHash("Move");
    animator.SetInteger(kMove, 7);
    EXPECT_EQ(animator.GetInteger("Move"), 7);
}

TEST_F(Parameters, TriggerStaysSetUntilConsumedOrReset) {
    animator.SetTrigger("Attack");
    // Set by name and reset by id: both must reach the same trigger, or the update below would
    // move to P|Bite.
    animator.ResetTrigger(StringToHash("Attack"));
    animator.Update(0.1f);
    EXPECT_TRUE(Current("P|Idle"));

    animator.SetTrigger(StringToHash("Attack"));
    animator.Update(0.1f);
    EXPECT_TRUE(Current("P|Bite"));
}

TEST_F(Parameters, UnknownNameOrWrongTypeWarnsOncePerNameAndChangesNothing) {
    // Must be open before the first bad call, because later calls with the same name add no line.
    ScopedLogCapture log;
    for (int i = 0; i < 3; ++i) {
        animator.SetInteger("Mvoe", 1);
        EXPECT_EQ(animator.GetInteger("Mvoe"), 0);
        animator.SetFloat("Move", 9.0f);  // Move is an Int
        animator.SetTrigger(StringToHash("Jump"));
    }
    // Still the default from the fixture: the float 9 was refused, not converted.
    EXPECT_EQ(animator.GetInteger("Move"), 2);
    // Twelve bad calls leave three lines: one for 'Mvoe', shared by its setter and getter, one for
    // 'Move' and one for the id of 'Jump'.
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Mvoe' does not exist"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Move' is Int, not Float"));
    // A call by id carries no name, so the warning can only show the number.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "id " + std::to_string(StringToHash("Jump"))));
}

TEST(AnimatorControllerBuilder, RejectsBrokenControllersNamingTheProblem) {
    struct Case {
        const char* what;
        std::function<void(AnimatorControllerBuilder&)> author;
        const char* message;
    };
    // Each entry must break exactly one rule, since the loop expects a single error. That is why
    // the transitions with a bad state or duration also have an exit time: without it they would
    // have neither that nor a condition, which is an error of its own.
    const Case cases[] = {
        {"no states", [](auto&) {}, "has no states"},
        {"unknown destination", [](auto& b) { b.AddTransition("A", "Nowhere").ExitTime(1); },
         "'A' -> 'Nowhere': unknown state 'Nowhere'"},
        {"unknown source", [](auto& b) { b.AddTransition("Ghost", "A").ExitTime(1); },
         "unknown state 'Ghost'"},
        {"unknown parameter",
         [](auto& b) { b.AddTransition("A", "A").When("Mvoe", Mode::Greater); },
         "unknown parameter 'Mvoe'"},
        {"mode for another type",
         [](auto& b) { b.AddTransition("A", "A").When("Speed", Mode::Equals, 1); },
         "Equals does not apply to Float parameter 'Speed'"},
        {"int compared with a fraction",
         [](auto& b) { b.AddTransition("A", "A").When("Move", Mode::Equals, 0.5f); },
         "compared with a fraction"},
        {"fires always", [](auto& b) { b.AddAnyStateTransition("A"); },
         "neither conditions nor an exit time"},
        {"negative duration", [](auto& b) { b.AddTransition("A", "A").ExitTime(1).Duration(-1); },
         "bad duration"},
        {"duplicate state", [](auto& b) { b.AddState("A"); }, "state 'A' is declared twice"},
        {"duplicate parameter", [](auto& b) { b.AddParameter("Move", Type::Bool); },
         "parameter 'Move' is declared twice"},
        {"unknown default", [](auto& b) { b.SetDefaultState("B"); },
         "default state 'B' does not exist"},
        {"clip without length",
         [](auto& b) { b.AddState("Z", std::make_shared<AnimationClip>("zero", 0, false)); },
         "clip 'zero' has no length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimatorControllerBuilder b("Broken");
        b.AddParameter("Move", Type::Int).AddParameter("Speed", Type::Float);
        // The label is compared here, so renaming that case means changing this line too. The
        // other cases need state A to avoid the "has no states" error and to give their
        // transitions a valid end.
        if (std::string(c.what) != "no states") b.AddState("A");
        c.author(b);
        // Opened after authoring, so the error line checked below has to come from Build.
        ScopedLogCapture log;
        EXPECT_EQ(b.Build(), nullptr);
        std::string all;
        for (const std::string& e : b.errors()) all += e + "\n";
        ASSERT_EQ(b.errors().size(), 1u) << all;
        EXPECT_NE(all.find(c.message), std::string::npos) << all;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "animator controller 'Broken'"));
    }
}

// The transition names two states and a parameter that are not declared yet, so names can be
// resolved only in Build.
TEST(AnimatorControllerBuilder, StatesAndTransitionsMayComeInAnyOrder) {
    AnimatorControllerBuilder b("Order");
    b.AddTransition("O|B", "O|A").WhenTrue("Go").Duration(0);
    b.AddParameter("Go", Type::Bool);
    b.AddState("O|A");
    b.AddState("O|B").Speed(2).Loop(true);
    b.SetDefaultState("O|B");
    auto controller = b.Build();
    ASSERT_TRUE(controller);
    // Indices follow the order of the AddState calls: O|A is 0 and O|B is 1, although the
    // transition mentioned O|B first.
    EXPECT_EQ(controller->defaultState, 1);
    EXPECT_EQ(controller->states[1].transitions.size(), 1u);
    EXPECT_TRUE(controller->states[1].loop);
    EXPECT_FLOAT_EQ(controller->states[1].speed, 2);
}

}  // namespace
}  // namespace dinosim::animation_test
