// RandomSource: a pinned sequence (the same seed must give the same run on every platform),
// integer bounds excluded, real bounds included, degenerate ranges, and the global registry.

#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace dinosim {
namespace {

// Draws from generators with fixed seeds and compares the results with known values, with a twin
// generator or with the bounds asked for. NextBits gives the raw 64-bit stream that the pinned
// values check directly; the ranges and shapes are judged by drawing hundreds or thousands of
// samples. Fixed seeds make a failure repeat on every run. The last test ties the global Random to
// a local source with the same seed.
TEST(RandomSource, SequenceIsPinnedForASeed) {
    // xoshiro256** seeded through splitmix64; a change here breaks replays of recorded seeds.
    RandomSource random(42);
    EXPECT_EQ(random.NextBits(), 0x15780b2e0c2ec716ull);
    EXPECT_EQ(random.NextBits(), 0x6104d9866d113a7eull);
    EXPECT_EQ(random.NextBits(), 0xae17533239e499a1ull);
    EXPECT_EQ(random.NextBits(), 0xecb8ad4703b360a1ull);
}

TEST(RandomSource, SameSeedSameSequence) {
    // Mixes the kinds of draw on purpose: each one advances the same state, so a change in how
    // many bits one kind uses shifts all the values after it.
    auto draw = [](RandomSource& random) {
        std::vector<float> values;
        for (int i = 0; i < 50; ++i) {
            values.push_back(static_cast<float>(random.Range(-100, 100)));
            values.push_back(random.Range(-3.0f, 7.0f));
            values.push_back(random.Value());
            Vec3 p = random.OnUnitSphere();
            values.push_back(p.x);
            values.push_back(random.InsideUnitCircle().y);
        }
        return values;
    };
    RandomSource a(7), b(7), c(8);
    std::vector<float> first = draw(a);
    EXPECT_EQ(first, draw(b));
    EXPECT_NE(first, draw(c));
    a.Seed(7);  // reseeding restarts the sequence
    EXPECT_EQ(first, draw(a));
}

TEST(RandomSource, IntegerRangeExcludesTheUpperBoundAndHitsEveryValue) {
    RandomSource random(1);
    struct Row {
        int min, max;
    };
    // {10, 11} has a single possible value, and the last row may give INT_MAX - 2 and INT_MAX - 1
    // but not INT_MAX.
    for (Row row : {Row{0, 5}, Row{-3, 2}, Row{10, 11}, Row{INT_MAX - 2, INT_MAX}}) {
        SCOPED_TRACE(::testing::Message() << row.min << ".." << row.max);
        std::set<int> seen;
        for (int i = 0; i < 500; ++i) {
            int value = random.Range(row.min, row.max);
            ASSERT_GE(value, row.min);
            ASSERT_LT(value, row.max);
            seen.insert(value);
        }
        // No row has more than 5 values, so 500 draws are ample to meet each of them.
        EXPECT_EQ(seen.size(), static_cast<size_t>(row.max - row.min));
    }
    for (int i = 0; i < 100; ++i) {  // the widest span must not overflow
        // INT_MAX - INT_MIN is 2^32 - 1, which does not fit in an int, so the span has to be
        // computed in a wider or unsigned type.
        int value = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(value, INT_MAX);
    }
}

TEST(RandomSource, DegenerateRangesReturnTheMinimum) {
    RandomSource random(3);
    EXPECT_EQ(random.Range(5, 5), 5);
    // Swapped integer bounds give the first argument, whereas swapped real bounds are drawn
    // between.
    EXPECT_EQ(random.Range(5, 3), 5);
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomSource, RealDrawsIncludeBothBounds) {
    EXPECT_EQ(UnitFloatFromBits(0), 0.0f);
    EXPECT_EQ(UnitFloatFromBits(~0ull), 1.0f);
    EXPECT_EQ(UnitFloatFromBits(0xFFFFFFFFFFull), 0.0f);  // only the top 24 bits count
    // Taking away 2^40 lowers the top 24 bits by one, which is the largest input step that must
    // already read below 1.
    EXPECT_LT(UnitFloatFromBits(~0ull - (1ull << 40)), 1.0f);

    // Between two neighbouring floats, both come up.
    RandomSource random(9);
    const float low = 1.0f, high = std::nextafter(1.0f, 2.0f);
    std::set<float> seen;
    // No float lies between the two bounds, so every draw has to round to one of them.
    for (int i = 0; i < 200; ++i) seen.insert(random.Range(low, high));
    EXPECT_EQ(seen, (std::set<float>{low, high}));
}

TEST(RandomSource, RealDrawsStayInBounds) {
    RandomSource random(11);
    // Each starts at the opposite end of the interval, so the draws themselves have to move it.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 5000; ++i) {
        float value = random.Range(-2.0f, 3.0f);
        ASSERT_GE(value, -2.0f);
        ASSERT_LE(value, 3.0f);
        float reversed = random.Range(0.3f, 0.1f);  // swapped bounds still stay between them
        ASSERT_GE(reversed, 0.1f);
        ASSERT_LE(reversed, 0.3f);
        float unit = random.Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
        lowest = std::min(lowest, unit);
        highest = std::max(highest, unit);
    }
    EXPECT_LT(lowest, 0.01f);  // spread over the whole interval
    EXPECT_GT(highest, 0.99f);
}

TEST(RandomSource, PointsInAndOnTheUnitShapes) {
    RandomSource random(5);
    Vec3 sum(0);
    for (int i = 0; i < 2000; ++i) {
        Vec2 disc = random.InsideUnitCircle();
        ASSERT_LE(glm::length(disc), 1.0f + 1e-6f);
        Vec3 ball = random.InsideUnitSphere();
        ASSERT_LE(glm::length(ball), 1.0f + 1e-6f);
        Vec3 surface = random.OnUnitSphere();
        ASSERT_NEAR(glm::length(surface), 1.0f, 1e-5f);
        sum += surface;
    }
    // The mean of 2000 evenly spread unit vectors has a length of about 1 / sqrt(2000) = 0.02, so
    // 0.1 leaves room for chance but not for a clear bias.
    EXPECT_LT(glm::length(sum / 2000.0f), 0.1f);  // no favoured direction
}

TEST(GlobalRandom, InitStateSeedsTheSharedSource) {
    Random::InitState(123);
    RandomSource reference(123);
    // Both sources must make the same draws in the same order; an extra draw on one side would put
    // all later comparisons out of step.
    EXPECT_EQ(Random::Range(0, 1000), reference.Range(0, 1000));
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), reference.Range(-1.0f, 1.0f));
    EXPECT_EQ(Random::Value(), reference.Value());
    EXPECT_EQ(Random::Global().NextBits(), reference.NextBits());
    EXPECT_EQ(&Random::Global(), &Random::Global());
}

}  // namespace
}  // namespace dinosim
