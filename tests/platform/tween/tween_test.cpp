/*
 * Pins down the life of a single tween: created on a manager, configured through its handle, moved
 * by Advance() and ended by playing out, by Complete() or by Kill(). Advance() takes a game delta
 * and a real delta, and SetUpdate(true) makes a tween follow the second. Target records the values
 * and the number of writes, Clock keeps the total time for tests that look at given moments. End
 * values are mostly compared exactly, while values on the way get a tolerance. The last tests
 * cover callbacks that change the manager while it runs, and handles with nothing behind them.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/log.h"
#include "platform/tween/tween_manager.h"
#include "tween_test_support.h"

namespace dinosim {
namespace {

using test::Clock;
using test::Target;

struct StepCase {
    double step;
    // The step on which the tween must end, neither earlier nor later.
    int stepsToComplete;
};

// Steps that add up to the duration exactly, within double rounding, past it, and all at once.
TEST(Tween, ReachesExactlyItsEndValueWhenTheDurationIsPlayed) {
    // Ten steps of 0.1 add up to slightly less than 1 in doubles and must still finish on the
    // tenth. Steps of 0.3 pass the end: 0.9 is not enough, 1.2 is.
    for (const StepCase c : {StepCase{0.25, 4}, {1.0 / 60, 60}, {0.1, 10}, {0.3, 4}, {5.0, 1}}) {
        SCOPED_TRACE(c.step);
        TweenManager tweens;
        Target<float> x{2.0f};
        int completions = 0;
        // Going from 2 to 7.3f by adding a scaled difference may round to a neighbouring float, so
        // the exact comparison below demands the end value itself.
        Tween t = tweens.To(x.Get(), x.Set(), 7.3f, 1.0f).OnComplete([&] { ++completions; });
        int steps = 0;
        // The cap on steps keeps a tween that fails to finish from hanging the test.
        while (t.IsActive() && steps < 1000) {
            tweens.Advance(c.step, c.step);
            ++steps;
            if (steps < c.stepsToComplete) {
                EXPECT_NE(x.value, 7.3f) << "done early at " << steps;
            }
        }
        EXPECT_EQ(steps, c.stepsToComplete);
        EXPECT_EQ(x.value, 7.3f);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(tweens.ActiveCount(), 0);
    }
}

TEST(Tween, WaitsForItsDelayAndReadsTheStartValueWhenItStarts) {
    TweenManager tweens;
    Clock clock{tweens};
    Target<float> x{0};
    int starts = 0;
    Tween t =
        tweens.To(x.Get(), x.Set(), 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
            ++starts;
        });
    // The delay is used up exactly here, but no time is left to play, so the tween has neither
    // started nor written.
    clock.RunTo(0.5, 0.25);
    EXPECT_EQ(x.writes, 0);
    EXPECT_EQ(starts, 0);
    x.value = 4;  // the target moved during the delay: the tween starts from there
    clock.RunTo(1.0, 0.25);
    EXPECT_EQ(starts, 1);
    // Half a second of play from 4 towards 10 gives 4 + 6 * 0.5 = 7; a start value read at
    // creation would give 5.
    EXPECT_FLOAT_EQ(x.value, 7);
    clock.RunTo(1.25, 0.25);
    EXPECT_TRUE(t.IsActive());
    clock.RunTo(1.5, 0.25);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(x.value, 10);
    EXPECT_EQ(starts, 1);
}

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    // Waited for once, before the first loop, and not repeated between loops.
    float delay;
    std::vector<std::pair<double, float>> samples;  // time, value
    float finalValue;
    double completesAt;
};

TEST(Tween, LoopsRestartYoyoAndIncrement) {
    // A delay of 0.5 with two loops of 1 s ends at 2.5, and time 2.0 is the middle of the second
    // loop. Yoyo ends where it began after an even number of loops and at 10 after an odd one.
    // Incremental starts each loop where the last one ended: at 2.25 the value is 2 * 10 + 2.5 =
    // 22.5.
    const LoopCase cases[] = {
        {"restart x3", LoopType::Restart, 3, 0, {{0.5, 5}, {1.25, 2.5}, {2.75, 7.5}}, 10, 3},
        {"restart x2 after a delay", LoopType::Restart, 2, 0.5f, {{1.0, 5}, {2.0, 5}}, 10, 2.5},
        {"yoyo x2", LoopType::Yoyo, 2, 0, {{0.5, 5}, {1.25, 7.5}, {1.75, 2.5}}, 0, 2},
        {"yoyo x3", LoopType::Yoyo, 3, 0, {{1.5, 5}, {2.25, 2.5}}, 10, 3},
        {"incremental x3", LoopType::Incremental, 3, 0, {{1.5, 15}, {2.25, 22.5}}, 30, 3},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With a step of 10 the clock jumps to the end in one Advance, across the delay and the
        // loop boundaries. The samples in between are skipped, but the final value and the single
        // completion must be the same.
        for (const double step : {0.25, 10.0}) {
            TweenManager tweens;
            Clock clock{tweens};
            Target<float> x{0};
            int completions = 0;
            Tween t = tweens.To(x.Get(), x.Set(), 10.0f, 1.0f)
                          .SetEase(Ease::Linear)
                          .SetDelay(c.delay)
                          .SetLoops(c.loops, c.type)
                          .OnComplete([&] { ++completions; });
            if (step < 1) {
                for (const auto& [time, value] : c.samples) {
                    clock.RunTo(time, step);
                    EXPECT_NEAR(x.value, value, 1e-4) << "at " << time;
                }
                clock.RunTo(c.completesAt - step, step);
                EXPECT_TRUE(t.IsActive()) << "still playing one step before the end";
                EXPECT_EQ(completions, 0);
            }
            clock.RunTo(c.completesAt, step);
            EXPECT_FALSE(t.IsActive());
            EXPECT_EQ(x.value, c.finalValue);
            EXPECT_EQ(completions, 1);
        }
    }
}

TEST(Tween, InfiniteLoopsPlayUntilKilledAndCompleteAtTheEndOfTheLoop) {
    TweenManager tweens;
    Target<float> x{0};
    int completions = 0;
    Tween t = tweens.To(x.Get(), x.Set(), 10.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetLoops(-1, LoopType::Yoyo)
                  .OnComplete([&] { ++completions; });
    for (int i = 0; i < 401; ++i) tweens.Advance(0.25, 0.25);  // 100.25 s: loop 100, forwards
    EXPECT_TRUE(t.IsActive());
    EXPECT_NEAR(x.value, 2.5f, 1e-3);
    EXPECT_TRUE(std::isinf(t.Duration()));
    // An endless tween has no last value, so completing takes it to the end of the current loop.
    // Loop 100, counted from 0, runs forwards and ends at 10.
    t.Kill(true);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(x.value, 10);
    EXPECT_EQ(completions, 1);
}

// With the time scale at 0 the loop passes a game delta of 0: game-time tweens hold still,
// real-time ones (a pause menu's) keep going.
TEST(Tween, GameTimeFreezesAtTimeScaleZeroWhileRealTimeRuns) {
    TweenManager tweens;
    Target<float> game{0}, real{0};
    Tween g = tweens.To(game.Get(), game.Set(), 1.0f, 1.0f);
    Tween r = tweens.To(real.Get(), real.Set(), 1.0f, 1.0f).SetUpdate(true);
    Tween call = tweens.DelayedCall(0.0f, [] {});  // even a zero-length game tween waits
    // Four real steps of 0.25 s finish the real-time tween, while the game delta stays 0.
    for (int i = 0; i < 4; ++i) tweens.Advance(0, 0.25);
    EXPECT_EQ(game.writes, 0);
    EXPECT_TRUE(g.IsActive());
    EXPECT_TRUE(call.IsActive());
    EXPECT_FALSE(r.IsActive());
    EXPECT_EQ(real.value, 1);
    // The reverse case: one second of game time and no real time finishes the two that were
    // waiting.
    tweens.Advance(1, 0);
    EXPECT_EQ(game.value, 1);
    EXPECT_FALSE(g.IsActive());
    EXPECT_FALSE(call.IsActive());
}

TEST(Tween, DeadLinkKillsWithoutTouchingTheTarget) {
    TweenManager tweens;
    Target<float> x{0};
    bool alive = true;
    int completions = 0, kills = 0, updates = 0;
    Tween t = tweens.To(x.Get(), x.Set(), 1.0f, 1.0f)
                  .SetLink([&] { return alive; })
                  .OnUpdate([&] { ++updates; })
                  .OnComplete([&] { ++completions; })
                  .OnKill([&] { ++kills; });
    tweens.Advance(0.5, 0.5);
    const int writes = x.writes;
    const int updatesBefore = updates;
    alive = false;
    // This step would have finished the tween. With the link dead it must skip the write, the
    // update and the completion, and report only the kill.
    tweens.Advance(0.5, 0.5);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(x.writes, writes);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 1);

    // Completing a tween whose target is gone must not write to it either.
    Target<float> y{0};
    bool yAlive = true;
    Tween u = tweens.To(y.Get(), y.Set(), 1.0f, 1.0f).SetLink([&] { return yAlive; });
    yAlive = false;
    u.Complete();
    EXPECT_FALSE(u.IsActive());
    EXPECT_EQ(y.writes, 0);
}

TEST(Tween, FromAndRelative) {
    struct Case {
        const char* name;
        bool relative, from;
        float immediately;  // value right after creation
        float end;
    };
    for (const Case c : {Case{"to", false, false, 3, 10},
                         {"relative", true, false, 3, 13},
                         {"from", false, true, 10, 3},
                         {"relative from", true, true, 13, 3}}) {
        SCOPED_TRACE(c.name);
        TweenManager tweens;
        Target<float> x{3};
        Tween t = tweens.To(x.Get(), x.Set(), 10.0f, 1.0f);
        // From() writes the starting value to the target at once, so the relative flag is set
        // before it: 3 + 10 = 13 is written and the tween runs back to 3.
        if (c.relative) t.SetRelative();
        if (c.from) t.From();
        EXPECT_EQ(x.value, c.immediately);
        tweens.Advance(0.5, 0.5);
        // The distance is taken without its sign because the "from" cases move down and the others
        // up.
        EXPECT_GT(std::abs(x.value - c.immediately), 0.1f) << "moving";
        tweens.Advance(0.5, 0.5);
        EXPECT_EQ(x.value, c.end);
    }
}

TEST(Tween, EveryValueTypeEndsExactlyOnItsTarget) {
    TweenManager tweens;
    Target<Vec2> v2{{1, 2}};
    Target<Vec3> v3{{1, 2, 3}};
    Target<Color> color{{1, 1, 1, 1}};
    Target<Quat> rotation{IdentityQuat()};
    // Fractions that floats cannot hold exactly, and sizes far apart, make it likely that an end
    // value reached by arithmetic would be slightly off.
    const Vec2 endV2(-0.3f, 7.1f);
    const Vec3 endV3(0.7f, -2.9f, 1e3f);
    const Color endColor{0.2f, 0.4f, 0.6f, 0.0f};
    const Quat yaw90 = glm::angleAxis(glm::radians(90.0f), kUp);
    tweens.To(v2.Get(), v2.Set(), endV2, 1.0f);
    tweens.To(v3.Get(), v3.Set(), endV3, 1.0f);
    tweens.To(color.Get(), color.Set(), endColor, 1.0f).SetEase(Ease::Linear);
    tweens.To(rotation.Get(), rotation.Set(), yaw90, 1.0f).SetEase(Ease::Linear);

    tweens.Advance(0.5, 0.5);
    EXPECT_FLOAT_EQ(color.value.a, 0.5f);
    // Spherical: half way is a 45 degree turn, still a unit quaternion.
    const Vec3 forward = rotation.value * kForward;
    EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 45, 1e-3);
    EXPECT_NEAR(glm::length(rotation.value), 1, 1e-5);

    // The total is now 1.2 s, so every tween passes its end and has to stop there instead of
    // running on beyond the target.
    tweens.Advance(0.7, 0.7);
    EXPECT_EQ(v2.value, endV2);
    EXPECT_EQ(v3.value, endV3);
    EXPECT_EQ(color.value, endColor);
    EXPECT_EQ(rotation.value, yaw90);
}

TEST(Tween, IncrementalRotationKeepsTurning) {
    TweenManager tweens;
    Target<Quat> rotation{IdentityQuat()};
    tweens.To(rotation.Get(), rotation.Set(), glm::angleAxis(glm::radians(90.0f), kUp), 1.0f)
        .SetLoops(3, LoopType::Incremental);
    // One step plays all three loops, and each turn has to build on the one before: 3 * 90 = 270
    // degrees.
    tweens.Advance(3, 3);
    const Vec3 forward = rotation.value * kForward;  // three quarter turns clockwise: -X
    EXPECT_NEAR(forward.x, -1, 1e-5);
    EXPECT_NEAR(forward.z, 0, 1e-5);
}

TEST(Tween, KillCompletePauseAndPlay) {
    TweenManager tweens;
    Target<float> a{0}, b{0}, c{0};
    int aCompletions = 0, aKills = 0, bCompletions = 0, bKills = 0;
    Tween ta =
        tweens.To(a.Get(), a.Set(), 1.0f, 1.0f).OnComplete([&] { ++aCompletions; }).OnKill([&] {
            ++aKills;
        });
    Tween tb =
        tweens.To(b.Get(), b.Set(), 1.0f, 1.0f).OnComplete([&] { ++bCompletions; }).OnKill([&] {
            ++bKills;
        });
    Tween tc = tweens.To(c.Get(), c.Set(), 1.0f, 1.0f).SetDelay(2);
    // Puts the first two in the middle of their play, while the third is still waiting out its
    // delay of 2 s.
    tweens.Advance(0.5, 0.5);
    const float aMid = a.value;

    // A plain kill leaves the value where it is and skips OnComplete; with true the tween first
    // jumps to its end and completes. OnKill runs once either way.
    ta.Kill();
    tb.Kill(true);
    tc.Complete();  // before its delay is over: starts and ends at once
    EXPECT_EQ(a.value, aMid);
    EXPECT_EQ(aCompletions, 0);
    EXPECT_EQ(aKills, 1);
    EXPECT_EQ(b.value, 1);
    EXPECT_EQ(bCompletions, 1);
    EXPECT_EQ(bKills, 1);
    EXPECT_EQ(c.value, 1);
    tb.Kill(true);  // a finished tween's handle is inert
    EXPECT_EQ(bCompletions, 1);

    Target<float> p{0};
    Tween tp = tweens.To(p.Get(), p.Set(), 1.0f, 1.0f);
    tp.Pause();
    tweens.Advance(5, 5);
    // A paused tween still belongs to the manager: it is active but not playing, and time passes
    // without a write.
    EXPECT_TRUE(tp.IsActive());
    EXPECT_FALSE(tp.IsPlaying());
    EXPECT_EQ(p.writes, 0);
    tp.Play();
    tweens.Advance(1, 1);
    EXPECT_EQ(p.value, 1);
    EXPECT_FALSE(tp.IsActive());
}

TEST(Tween, KillByIdStringOrNumber) {
    TweenManager tweens;
    Target<float> a{0}, b{0}, c{0};
    int bCompletions = 0;
    Tween ta = tweens.To(a.Get(), a.Set(), 1.0f, 1.0f).SetId("ui");
    // Shares its id with the tween above although one is given as a literal and the other as a
    // std::string; ids are compared by content, so one call kills both.
    Tween ta2 = tweens.To(a.Get(), a.Set(), 1.0f, 1.0f).SetId(std::string("ui"));
    Tween tb = tweens.To(b.Get(), b.Set(), 1.0f, 1.0f).SetId(7).OnComplete([&] { ++bCompletions; });
    Tween tc = tweens.To(c.Get(), c.Set(), 1.0f, 1.0f).SetId(8);
    EXPECT_EQ(tweens.Kill("ui"), 2);
    EXPECT_EQ(tweens.Kill(7, true), 1);
    EXPECT_EQ(tweens.Kill("7"), 0);  // a string is not the number
    // An empty id kills nothing, so it cannot be used as a wildcard.
    EXPECT_EQ(tweens.Kill(TweenId{}), 0);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(ta2.IsActive());
    EXPECT_FALSE(tb.IsActive());
    EXPECT_EQ(b.value, 1);
    EXPECT_EQ(bCompletions, 1);
    EXPECT_TRUE(tc.IsActive());
}

TEST(Tween, DelayedCallRunsOnceOnTime) {
    TweenManager tweens;
    Clock clock{tweens};
    std::vector<double> calls;
    tweens.DelayedCall(1.0f, [&] { calls.push_back(clock.now); });
    Tween cancelled = tweens.DelayedCall(0.5f, [&] { calls.push_back(-1); });
    int realCalls = 0;
    tweens.DelayedCall(
        0.25f, [&] { ++realCalls; }, /*realTime=*/true);

    // Calls the manager directly, so clock.now stays at 0 and remains equal to the game time that
    // has passed.
    tweens.Advance(0, 0.25);  // paused game: only the real-time call is due
    EXPECT_EQ(realCalls, 1);
    EXPECT_TRUE(calls.empty());
    cancelled.Kill();
    // Runs past 0.5, where the cancelled call would have added its -1.
    clock.RunTo(0.75, 0.25);
    EXPECT_TRUE(calls.empty());
    clock.RunTo(3, 0.25);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0], 1.0, 1e-9);
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

// Callbacks that kill, complete and create tweens in the middle of Advance: nothing crashes
// (ASan watches), nothing else is skipped, new tweens wait for the next frame.
TEST(Tween, CallbacksMayKillCompleteAndCreateTweensDuringAdvance) {
    TweenManager tweens;
    Target<float> v[5];
    Tween t[5];
    // The order of creation matters below: the first tween's callback kills tweens that this
    // Advance has not reached yet, so their setters must not run at all.
    for (int i = 0; i < 5; ++i) t[i] = tweens.To(v[i].Get(), v[i].Set(), 1.0f, 1.0f).SetId(i);
    Target<float> spawned{0};
    Tween born;
    // Runs only once, since the tween kills itself here. A second run would replace the handle in
    // `born`.
    t[0].OnUpdate([&] {
        t[1].Kill();
        t[0].Kill();
        tweens.Kill(3);
        born = tweens.To(spawned.Get(), spawned.Set(), 1.0f, 1.0f);
        tweens.Advance(1, 1);  // re-entry is refused, not recursed into
    });
    {
        ScopedLogCapture log;
        tweens.Advance(0.5, 0.5);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Advance"));
    }
    EXPECT_FALSE(t[0].IsActive());
    EXPECT_FALSE(t[1].IsActive());
    EXPECT_FALSE(t[3].IsActive());
    EXPECT_EQ(v[1].writes, 0);
    EXPECT_EQ(v[3].writes, 0);
    EXPECT_GT(v[2].writes, 0);
    EXPECT_GT(v[4].writes, 0);
    EXPECT_TRUE(born.IsActive());
    EXPECT_EQ(spawned.writes, 0);
    // The new tween gets its first move here, and with half of its 1 s left it is still there for
    // KillAll() further down.
    tweens.Advance(0.5, 0.5);
    EXPECT_GT(spawned.writes, 0);

    // Completing itself from its own update: the move in progress ends first, then it jumps
    // to the end, completing once.
    Target<float> s{0};
    int completions = 0, kills = 0;
    Tween self = tweens.To(s.Get(), s.Set(), 2.0f, 1.0f);
    self.OnUpdate([&] { self.Complete(); })
        .OnComplete([&] {
            ++completions;
            // KillAll() runs while this very tween is completing, and its OnKill must still come
            // just once. The delayed call is made afterwards and therefore survives.
            tweens.KillAll();
            tweens.DelayedCall(0.1f, [] {});
        })
        .OnKill([&] {
            ++kills;
            // The new callback must not be run for the same kill, which would make the count 101,
            // and the one being executed must stay valid until it returns.
            self.OnKill([&] { kills += 100; });  // replacing its own slot while it runs
        });
    tweens.Advance(0.1, 0.1);
    EXPECT_EQ(s.value, 2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(born.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 1);  // the delayed call made after KillAll
}

TEST(Tween, BadInputGivesAnInertHandleAndAWarning) {
    TweenManager tweens;
    ScopedLogCapture log;
    Target<float> x{0};
    Tween t = tweens.To<float>(nullptr, x.Set(), 1.0f, 1.0f);
    EXPECT_FALSE(t.IsActive());
    // Setters on an inert handle return something that can be chained further, so callers need no
    // check after a failed creation.
    t.SetEase(Ease::InBack).SetLoops(3).OnComplete([] {}).Kill(true);  // all harmless
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "getter"));
    EXPECT_FALSE(tweens.DelayedCall(1, nullptr).IsActive());

    // A handle outliving its manager is inert, not dangling (ASan watches).
    Tween orphan;
    {
        TweenManager other;
        // Declared after the manager and so destroyed before it. The tween is only 0.1 s into its
        // 0.3 s at that point, so tearing down the manager must not call the getter or setter.
        float alpha = 1;
        orphan = other.To([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.3f);
        other.Advance(0.1, 0.1);
        EXPECT_LT(alpha, 1);
    }
    EXPECT_FALSE(orphan.IsActive());
    // The handle has to notice by itself that its manager is gone, for setters as well as for
    // Kill().
    orphan.SetDelay(1).Kill(true);

    // A negative duration counts as zero: the tween ends on the next frame.
    Tween z = tweens.To(x.Get(), x.Set(), 5.0f, -1.0f);
    tweens.Advance(0.01, 0.01);
    EXPECT_EQ(x.value, 5);
    EXPECT_FALSE(z.IsActive());
}

}  // namespace
}  // namespace dinosim
