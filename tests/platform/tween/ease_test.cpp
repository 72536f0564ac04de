/*
 * Checks the easing curves in three ways. A table gives each ease its value at the middle, and the
 * same loop requires exact ends and clamping outside them. A few curves are then compared with
 * their formulas at other points, since a wrong curve could still pass through the right middle.
 * Last, each In curve is compared with its Out partner, which ties the shapes together without
 * further tables.
 */
#include <cmath>
#include <numbers>
#include <set>

#include <gtest/gtest.h>

#include "platform/tween/ease.h"

namespace dinosim {
namespace {

struct EaseCase {
    Ease ease;
    double atHalf;
};

// Values at t = 0.5 worked out by hand from Penner's equations.
const EaseCase kEases[] = {
    {Ease::Linear, 0.5},
    {Ease::InSine, 1 - std::cos(std::numbers::pi / 4)},
    {Ease::OutSine, std::sin(std::numbers::pi / 4)},
    {Ease::InOutSine, 0.5},
    {Ease::InQuad, 0.25},
    {Ease::OutQuad, 0.75},
    {Ease::InOutQuad, 0.5},
    {Ease::InCubic, 0.125},
    {Ease::OutCubic, 0.875},
    {Ease::InOutCubic, 0.5},
    {Ease::InQuart, 0.0625},
    {Ease::OutQuart, 0.9375},
    {Ease::InOutQuart, 0.5},
    {Ease::InQuint, 0.03125},
    {Ease::OutQuint, 0.96875},
    {Ease::InOutQuint, 0.5},
    {Ease::InExpo, 0.03125},
    {Ease::OutExpo, 0.96875},
    {Ease::InOutExpo, 0.5},
    {Ease::InCirc, 1 - std::sqrt(0.75)},
    {Ease::OutCirc, std::sqrt(0.75)},
    {Ease::InOutCirc, 0.5},
    {Ease::InBack, -0.0876975},
    {Ease::OutBack, 1.0876975},
    {Ease::InOutBack, 0.5},
    {Ease::InElastic, -0.015625},
    {Ease::OutElastic, 1.015625},
    {Ease::InOutElastic, 0.5},
    {Ease::InBounce, 0.234375},
    {Ease::OutBounce, 0.765625},
    {Ease::InOutBounce, 0.5},
};

TEST(Ease, KnownValuesAtStartMiddleAndEnd) {
    // A set, so a repeated row counts once and can't stand in for a missing ease in the final
    // count.
    std::set<Ease> covered;
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(EaseName(c.ease));
        covered.insert(c.ease);
        EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.atHalf, 1e-6);
        // Outside [0, 1] is clamped, so a stray progress never extrapolates a curve.
        EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.5f), 1.0f);
    }
    EXPECT_EQ(static_cast<int>(covered.size()), kEaseCount) << "every ease has a row";
}

TEST(Ease, NamedPennerFormsHoldAcrossTheRange) {
    for (float t : {0.1f, 0.25f, 0.6f, 0.9f}) {
        EXPECT_NEAR(Evaluate(Ease::OutQuint, t), 1 - std::pow(1 - t, 5), 1e-6) << t;
        EXPECT_NEAR(Evaluate(Ease::OutCubic, t), 1 - std::pow(1 - t, 3), 1e-6) << t;
        EXPECT_NEAR(Evaluate(Ease::InSine, t), 1 - std::cos(t * std::numbers::pi / 2), 1e-6) << t;
    }
}

// Each In curve is its Out curve played backwards: In(t) = 1 - Out(1 - t).
TEST(Ease, InIsOutMirrored) {
    // Relies on the order of the enum: one entry first, then In, Out and InOut for each family.
    // Family 0 gives 1 and 2, family 9 gives 28 and 29.
    for (int family = 0; family < 10; ++family) {
        const auto in = static_cast<Ease>(1 + 3 * family);
        const auto out = static_cast<Ease>(2 + 3 * family);
        SCOPED_TRACE(EaseName(in));
        for (double t = 0.05; t < 1; t += 0.1) {
            // The double version is used because float rounding would exceed a tolerance of 1e-9.
            EXPECT_NEAR(EvaluatePrecise(in, t), 1 - EvaluatePrecise(out, 1 - t), 1e-9) << t;
        }
    }
}

}  // namespace
}  // namespace dinosim
