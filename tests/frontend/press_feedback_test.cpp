// Buttons punch and come back to their size, even when pressed again mid-punch; popups pop in
// from nothing to full size.
#include <gtest/gtest.h>

#include "frontend/press_feedback.h"
#include "frontend_fixture.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dinosim {
namespace {

using PressFeedbackTest = test::FrontendTest;

TEST_F(PressFeedbackTest, APunchShrinksTheButtonAndEndsOnItsSizeEvenWhenPressedAgain) {
    Node& button = engine_->activeScene().CreateNode("Button");
    PressFeedback(button);
    Frames(3);
    EXPECT_LT(button.localScale().x, 1.0f) << "punched down";
    PressFeedback(button);  // a second press while the first punch runs
    Frames(3);
    PressFeedback(button);
    Frames(30);
    EXPECT_EQ(button.localScale(), Vec3(1)) << "not left smaller for good";
}

TEST_F(PressFeedbackTest, APopupGrowsFromNothingWithAnOvershoot) {
    Node& panel = engine_->activeScene().CreateNode("Panel");
    PopIn(panel, 0.3f);
    EXPECT_EQ(panel.localScale(), Vec3(0));
    float largest = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        largest = std::max(largest, panel.localScale().x);
    }
    EXPECT_GT(largest, 1.0f) << "out-back overshoots";
    EXPECT_EQ(panel.localScale(), Vec3(1));
}

}  // namespace
}  // namespace dinosim
