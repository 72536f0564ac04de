/*
 * Plays punch and shake tweens frame by frame and judges them by the whole run of values they
 * write, not just the last one. Record() drives a tween through a manager local to the test and
 * returns the samples; the tests then check bounds, the exact return to the start and
 * repeatability by seed. Target must outlive the tween, since its getter and setter hold a pointer
 * to it.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tween/tween_manager.h"
#include "tween_test_support.h"

namespace dinosim {
namespace {

using test::Target;

// Plays a tween to its end in frames of 1/60 s, recording every value it writes.
std::vector<Vec3> Record(TweenManager& tweens, Tween tween, Target<Vec3>& target) {
    // The callback refers to this local vector, so the tween must be over before the function
    // returns. The cap of 600 frames allows 10 s, and the check after the loop reports a tween
    // that is still alive.
    std::vector<Vec3> values;
    tween.OnUpdate([&] { values.push_back(target.value); });
    for (int i = 0; i < 600 && tween.IsActive(); ++i) tweens.Advance(1.0 / 60, 1.0 / 60);
    EXPECT_FALSE(tween.IsActive());
    return values;
}

TEST(Punch, OscillatesAndReturnsExactlyToTheStart) {
    for (const float elasticity : {1.0f, 0.0f}) {
        SCOPED_TRACE(elasticity);
        TweenManager tweens;
        const Vec3 start(1, 2, 3);
        Target<Vec3> scale{start};
        const auto values = Record(
            tweens, tweens.Punch(scale.Get(), scale.Set(), Vec3(0, 1, 0), 1.0f, 10, elasticity),
            scale);
        EXPECT_EQ(scale.value, start);
        // Both extremes begin at the start value 2, so without elasticity the lowest stays 2,
        // while the highest has to land above 2.8 and at most at 3.
        float highest = start.y, lowest = start.y;
        for (const Vec3& v : values) {
            EXPECT_EQ(v.x, start.x);
            EXPECT_EQ(v.z, start.z);
            highest = std::max(highest, v.y);
            lowest = std::min(lowest, v.y);
        }
        EXPECT_GT(highest, start.y + 0.8f) << "close to the full punch at first";
        EXPECT_LE(highest, start.y + 1.0f);
        if (elasticity > 0) {
            EXPECT_LT(lowest, start.y - 0.3f) << "swings past the start";
        } else {
            EXPECT_GE(lowest, start.y) << "never past the start without elasticity";
        }
    }
}

TEST(Shake, StaysWithinStrengthAndReturnsExactlyToTheStart) {
    TweenManager tweens;
    const Vec3 start(5, 0, -2);
    const Vec3 strength(1, 0.5f, 0);
    Target<Vec3> position{start};
    const auto values =
        Record(tweens, tweens.Shake(position.Get(), position.Set(), 0.8f, strength, 20, 90, 42u),
               position);
    EXPECT_EQ(position.value, start);
    // The largest offset on x guards against a shake that stays inside its bounds by hardly
    // moving. The fixed seed 42 keeps this threshold repeatable.
    float reach = 0;
    for (const Vec3& v : values) {
        EXPECT_LE(std::abs(v.x - start.x), strength.x + 1e-5f);
        EXPECT_LE(std::abs(v.y - start.y), strength.y + 1e-5f);
        EXPECT_EQ(v.z, start.z) << "an axis without strength never moves";
        reach = std::max(reach, std::abs(v.x - start.x));
    }
    EXPECT_GT(reach, 0.2f);
}

TEST(Shake, SameSeedSameShake) {
    // An empty seed leaves the choice to the manager's generator. Whole recordings are compared
    // float by float, so a single differing frame makes two runs unequal.
    auto play = [](std::optional<std::uint64_t> seed, std::uint64_t managerSeed) {
        TweenManager tweens;
        tweens.SetRandomSeed(managerSeed);
        Target<Vec3> p{Vec3(0)};
        return Record(tweens, tweens.Shake(p.Get(), p.Set(), 0.5f, 1.0f, 10, 90, seed), p);
    };
    EXPECT_EQ(play(7u, 1), play(7u, 2)) << "an explicit seed wins over the manager's";
    EXPECT_NE(play(7u, 1), play(8u, 1));
    EXPECT_EQ(play(std::nullopt, 3), play(std::nullopt, 3));
    EXPECT_NE(play(std::nullopt, 3), play(std::nullopt, 4));
}

}  // namespace
}  // namespace dinosim
