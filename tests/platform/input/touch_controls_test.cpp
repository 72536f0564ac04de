// The on-screen touch controls: the stick gives "Horizontal"/"Vertical", buttons hold their
// keys while a finger is on them, the look area turns drags into look motion; scripted touch
// lines drive them like fingers, and bad lines are refused with the line named.
#include "platform/input/touch_controls.h"

#include <gtest/gtest.h>

#include "platform/input/input_system.h"
#include "platform/input/scripted_input_backend.h"

namespace dinosim {
namespace {

// Each test has its own InputSystem, so nothing has to be reset between them. input_ owns the
// controls, and controls_ merely points at them for checks such as the stick's anchor.
class TouchControls : public ::testing::Test {
  protected:
    void SetUp() override {
        controls_ = input_.AddBackend(std::make_unique<TouchControlsBackend>(nullptr, false));
        // Finger positions are fractions of the screen, so the controls need its size in pixels to
        // turn them into distances. The sums in the tests below count on 1280 by 720.
        controls_->SetScreenSize({1280, 720});
        Frame();
    }
    // The position may be left out for a lift, where these tests have no use for it.
    void Finger(InputEvent::Type type, int id, Vec2 at = Vec2(0)) {
        input_.Inject(InputEvent::Finger(type, id, at));
    }
    // Fingers injected now reach the controls at the next frame and the game one frame later.
    void Frame() {
        time_ += 0.02;
        input_.BeginFrame(time_, time_);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Button areas use the same 0 to 1 screen fractions as fingers, so their centre can be touched
    // directly.
    static Vec2 Centre(const GuiRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

    InputSystem input_;
    TouchControlsBackend* controls_ = nullptr;
    double time_ = 0;
};

TEST_F(TouchControls, TheStickPushesFromWhereItWasTouched) {
    const Vec2 anchor{0.15f, 0.75f};
    Finger(InputEvent::Type::FingerDown, 1, anchor);
    Frames(2);
    EXPECT_TRUE(controls_->stickAnchor().has_value());
    // Touching alone pushes nothing: the stick is centred wherever the finger lands, and only the
    // distance from there counts.
    EXPECT_EQ(input_.GetAxis("Vertical"), 0);

    struct Case {
        Vec2 offset;  // in screen heights
        float h, v;
    };
    // At one radius the axis is full, at half a radius 0.5, and three radii still give 1. The
    // limit applies to the length of the push, not to each axis: (-r, r) is 1.414 r long and is
    // cut back to (-0.7071, -0.7071). Screen y grows downwards, so a negative offset gives
    // positive Vertical.
    const float r = TouchControlsBackend::kStickRadius;
    for (const Case c : {Case{{0, -r}, 0, 1}, Case{{0, -r / 2}, 0, 0.5f}, Case{{r, 0}, 1, 0},
                         Case{{0, 3 * r}, 0, -1}, Case{{-r, r}, -0.7071f, -0.7071f}}) {
        SCOPED_TRACE(::testing::Message() << c.offset.x << "," << c.offset.y);
        // Offsets are in screen heights but a finger's x is a fraction of the width, so x is
        // multiplied by 720/1280 = 0.5625. Without that, a sideways push would go further than an
        // upward one of the same size.
        Finger(InputEvent::Type::FingerMove, 1,
               {anchor.x + c.offset.x * 720 / 1280, anchor.y + c.offset.y});
        Frames(2);
        EXPECT_NEAR(input_.GetAxis("Horizontal"), c.h, 1e-3);
        EXPECT_NEAR(input_.GetAxis("Vertical"), c.v, 1e-3);
    }
    // Lifting the finger both zeroes the axis and removes the anchor, so the next touch can set a
    // new centre.
    Finger(InputEvent::Type::FingerUp, 1);
    Frames(2);
    EXPECT_EQ(input_.GetAxis("Vertical"), 0);
    EXPECT_FALSE(controls_->stickAnchor().has_value());
}

TEST_F(TouchControls, ButtonsHoldTheirKeysAndShowPressed) {
    // Goes through the controls' own table, so a button added there is tested as well. Every round
    // ends with the finger lifted, which leaves id 2 free for the next one.
    for (const auto& button : TouchControlsBackend::Buttons()) {
        SCOPED_TRACE(std::string(button.label));
        Finger(InputEvent::Type::FingerDown, 2, Centre(button.area));
        Frames(2);
        EXPECT_TRUE(input_.GetKey(button.key));
        EXPECT_TRUE(controls_->IsPressed(button.key));
        // Sliding off keeps it held; lifting releases it.
        Finger(InputEvent::Type::FingerMove, 2, {0.9f, 0.1f});
        Frames(2);
        EXPECT_TRUE(input_.GetKey(button.key));
        Finger(InputEvent::Type::FingerUp, 2);
        Frames(2);
        EXPECT_FALSE(input_.GetKey(button.key));
        EXPECT_FALSE(controls_->IsPressed(button.key));
    }
    // Two fingers on one button: it stays down until the last one lifts.
    const auto& jump = TouchControlsBackend::Buttons()[3];
    // Two ids hold the same key, so releasing it has to depend on whether any finger is left, not
    // on each single lift.
    Finger(InputEvent::Type::FingerDown, 3, Centre(jump.area));
    Finger(InputEvent::Type::FingerDown, 4, Centre(jump.area));
    Frames(2);
    Finger(InputEvent::Type::FingerUp, 3);
    Frames(2);
    EXPECT_TRUE(input_.GetKey(jump.key));
    Finger(InputEvent::Type::FingerUp, 4);
    Frames(2);
    EXPECT_FALSE(input_.GetKey(jump.key));
}

TEST_F(TouchControls, DragsOutsideTheControlsLook) {
    // The starting point lies clear of the stick and the buttons; where a finger lands decides
    // what it controls.
    Finger(InputEvent::Type::FingerDown, 5, {0.5f, 0.2f});
    Frames(2);
    Finger(InputEvent::Type::FingerMove, 5, {0.51f, 0.19f});  // 12.8 px right, 7.2 px up
    Frame();
    // Look motion is 0.1 per pixel, the same scale the desktop mouse uses: 0.01 × 1280 = 12.8 px
    // gives 1.28, and 0.01 × 720 = 7.2 px gives 0.72. Up counts as positive.
    EXPECT_NEAR(input_.GetAxis("Mouse X"), 1.28f, 1e-3);
    EXPECT_NEAR(input_.GetAxis("Mouse Y"), 0.72f, 1e-3);
    Frame();
    EXPECT_EQ(input_.GetAxis("Mouse X"), 0);  // motion lasts one frame, like the mouse's
    EXPECT_EQ(input_.GetAxis("Vertical"), 0);
}

TEST_F(TouchControls, ScriptedTouchesDriveTheControls) {
    std::string error;
    // Picked by its place in the table; the check for Mouse0 below relies on that entry staying
    // second.
    const auto& attack = TouchControlsBackend::Buttons()[1];
    const Vec2 at = Centre(attack.area);
    // The stick finger moves up by 0.12 of the height, which has to be a full radius or more for
    // Vertical to reach 1. The button's position is taken from its area, so the script still hits
    // it if the layout moves.
    auto script = ScriptedInputBackend::Parse(
        "0.0 touch down 1 0.15 0.75\n"
        "0.1 touch move 1 0.15 0.63\n"
        "0.1 touch down 2 " +
            std::to_string(at.x) + " " + std::to_string(at.y) +
            "\n"
            "0.3 touch up 2\n",
        "touch.txt", error);
    ASSERT_TRUE(script) << error;
    input_.AddBackend(std::make_unique<ScriptedInputBackend>(std::move(*script)));
    // SetUp has already used one frame, so 13 frames of 0.02 s make 0.26: past the touches at 0.1
    // and before the lift at 0.3. The next twelve end at 0.50, after the lift.
    Frames(12);
    EXPECT_NEAR(input_.GetAxis("Vertical"), 1, 1e-3);
    EXPECT_TRUE(input_.GetKey(KeyCode::Mouse0));
    Frames(12);
    EXPECT_FALSE(input_.GetKey(KeyCode::Mouse0));

    struct Bad {
        const char* line;
        const char* problem;
    };
    // Positions must lie within 0 to 1 and ids must be whole numbers. A down needs both
    // coordinates, whereas an up takes none, so extra numbers after it are refused too.
    for (const Bad b : {Bad{"1 touch press 1 0.5 0.5", "not down, move or up"},
                        Bad{"1 touch down 1 1.5 0.5", "not a number in [0, 1]"},
                        Bad{"1 touch down x 0.5 0.5", "not a whole number"},
                        Bad{"1 touch down 1 0.5", "needs the finger's x and y"},
                        Bad{"1 touch up 1 0.5 0.5", "unexpected"}}) {
        SCOPED_TRACE(b.line);
        EXPECT_FALSE(ScriptedInputBackend::Parse(b.line, "bad.txt", error));
        EXPECT_NE(error.find("bad.txt:1: "), std::string::npos) << error;
        EXPECT_NE(error.find(b.problem), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace dinosim
