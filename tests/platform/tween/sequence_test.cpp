/*
 * Checks how a sequence lays tweens, gaps, callbacks and other sequences on one timeline and plays
 * them as a unit. Each test builds its timeline first, because a started sequence refuses changes,
 * and then moves the manager by hand with Advance() or through Clock. Target counts the writes
 * that reach a value, which tells a tween that stopped from one that merely wrote the same number.
 * The later tests cover ownership: what happens to children and siblings when a sequence, a child
 * or a link dies.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/tween/tween_manager.h"
#include "tween_test_support.h"

namespace dinosim {
namespace {

using test::Clock;
using test::Target;

// A callback that fired, with the clock's time at the end of the step that ran it. That can be
// later than the callback's place on the timeline.
struct Event {
    std::string name;
    double at;
};

// The same timeline played in small steps, medium steps and one big step: every callback fires
// once, in time order, on the step that reaches its time.
TEST(Sequence, FiresCallbacksInOrderAtTheirTimes) {
    // Times include the half second that PrependInterval adds at the end of the chain: D is
    // inserted at 0.25 and lasts 0.5, so it is done at 0.25 + 0.5 + 0.5 = 1.25. Entries with equal
    // times are ordered too: the callback at 2.0 comes before C starts, and C is done before the
    // sequence is.
    const std::vector<std::pair<std::string, double>> expected = {
        {"A start", 0.5}, {"B done", 1.0},  {"cb 0.6", 1.1}, {"D done", 1.25}, {"A done", 1.5},
        {"cb 1.5", 2.0},  {"C start", 2.0}, {"C done", 2.5}, {"seq done", 2.5}};
    // RunTo() shortens the last step, so a step of 10 plays the whole timeline in a single Advance
    // of 4 s.
    for (const double step : {0.05, 0.3, 10.0}) {
        SCOPED_TRACE(step);
        TweenManager tweens;
        Clock clock{tweens};
        std::vector<Event> events;
        // The name is copied into the callback because the parameter is gone by the time it fires;
        // the clock is held by reference so that its time is read at that moment.
        auto log = [&](std::string name) {
            return [&events, &clock, name] { events.push_back({name, clock.now}); };
        };
        Target<float> a{0}, b{0}, c{0}, d{0};
        Sequence seq = tweens.CreateSequence();
        seq.Append(tweens.To(a.Get(), a.Set(), 1.0f, 1.0f)
                       .OnStart(log("A start"))
                       .OnComplete(log("A done")))                                    // 0 .. 1
            .Join(tweens.To(b.Get(), b.Set(), 1.0f, 0.5f).OnComplete(log("B done")))  // 0 .. 0.5
            .AppendInterval(0.5f)                                                     // 1 .. 1.5
            .AppendCallback(log("cb 1.5"))
            .Append(tweens.To(c.Get(), c.Set(), 1.0f, 0.5f)
                        .OnStart(log("C start"))
                        .OnComplete(log("C done")))  // 1.5 .. 2
            .Insert(0.25f, tweens.To(d.Get(), d.Set(), 1.0f, 0.5f).OnComplete(log("D done")))
            .InsertCallback(0.6f, log("cb 0.6"))
            .PrependInterval(0.5f)  // everything above half a second later
            .OnComplete(log("seq done"));
        EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
        EXPECT_EQ(tweens.ActiveCount(), 1) << "children belong to the sequence";

        clock.RunTo(4, step);
        ASSERT_EQ(events.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(events[i].name, expected[i].first);
            // An event belongs to the first step that reaches its time. With steps of 0.3, "A
            // start" at 0.5 is seen at 0.6, inside the window from 0.5 to 0.8.
            EXPECT_GE(events[i].at, expected[i].second - 1e-9) << events[i].name;
            EXPECT_LT(events[i].at, expected[i].second + step + 1e-9) << events[i].name;
        }
        EXPECT_EQ(a.value, 1);
        EXPECT_EQ(b.value, 1);
        EXPECT_EQ(c.value, 1);
        EXPECT_EQ(d.value, 1);
        EXPECT_FALSE(seq.IsActive());
        EXPECT_EQ(tweens.ActiveCount(), 0);
    }
}

// Two tweens of one value back to back (after a lead-in), and a callback between them.
struct ChainCase {
    const char* name;
    float leadIn;
    int loops;
    LoopType type;
    // Pairs of clock time and expected value, in rising time order because the clock only runs
    // forwards.
    std::vector<std::pair<double, float>> samples;
    float finalValue;
    // The lead-in is part of the loop and is played again each time: two loops of 0.5 + 2 s end at
    // 5.
    double completesAt;
};

TEST(Sequence, LoopsRewindOrReverseTheirChildren) {
    // The first tween goes from 0 to 1 and the second from there to 3. With the lead-in, time 2.25
    // is 0.75 into the second tween, 1 + 2 * 0.75 = 2.5. In the yoyo case, time 3.25 is 1.25 s
    // into the way back, which is position 0.75 of the timeline.
    const ChainCase cases[] = {
        {"once", 0, 1, LoopType::Restart, {{0.5, 0.5f}, {1.5, 2}}, 3, 2},
        {"restart x2", 0, 2, LoopType::Restart, {{1.5, 2}, {2.5, 0.5f}, {3.5, 2}}, 3, 4},
        // In the lead-in of the second loop the value is back at the first tween's start.
        {"restart x2 with a lead-in", 0.5f, 2, LoopType::Restart, {{2.25, 2.5f}, {2.75, 0}}, 3, 5},
        // Crossing back over the join, the earlier tween has the last word.
        {"yoyo x2", 0, 2, LoopType::Yoyo, {{1.5, 2}, {2.5, 2}, {3.25, 0.75f}, {3.5, 0.5f}}, 0, 4},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        TweenManager tweens;
        Clock clock{tweens};
        Target<float> x{0};
        int middle = 0, completions = 0;
        Sequence seq = tweens.CreateSequence();
        seq.Append(tweens.To(x.Get(), x.Set(), 1.0f, 1.0f).SetEase(Ease::Linear))
            .Append(tweens.To(x.Get(), x.Set(), 3.0f, 1.0f).SetEase(Ease::Linear))
            .InsertCallback(1.0f, [&] { ++middle; })
            .PrependInterval(c.leadIn)
            .SetLoops(c.loops, c.type)
            .OnComplete([&] { ++completions; });
        for (const auto& [time, value] : c.samples) {
            clock.RunTo(time, 0.25);
            EXPECT_NEAR(x.value, value, 1e-5) << "at " << time;
        }
        // One step before the end the sequence must still be playing, which pins completion to a
        // single step.
        clock.RunTo(c.completesAt - 0.25, 0.25);
        EXPECT_TRUE(seq.IsActive());
        clock.RunTo(c.completesAt, 0.25);
        EXPECT_FALSE(seq.IsActive());
        EXPECT_EQ(x.value, c.finalValue);
        EXPECT_EQ(middle, c.loops) << "once per loop, in either direction";
        EXPECT_EQ(completions, 1);
    }
}

TEST(Sequence, EaseAppliesToTheWholeTimeline) {
    TweenManager tweens;
    Target<float> x{0};
    Sequence seq = tweens.CreateSequence();
    // The inner SetEase belongs to the child, the outer one to the sequence. Half way, InQuad
    // turns 0.5 into 0.5 * 0.5 = 0.25 of the timeline, and the linear child shows that directly.
    seq.Append(tweens.To(x.Get(), x.Set(), 1.0f, 1.0f).SetEase(Ease::Linear)).SetEase(Ease::InQuad);
    tweens.Advance(0.5, 0.5);
    EXPECT_NEAR(x.value, 0.25f, 1e-6);
}

TEST(Sequence, NestedSequencePlaysInsideItsParent) {
    TweenManager tweens;
    Clock clock{tweens};
    std::vector<Event> events;
    Sequence inner = tweens.CreateSequence();
    inner.AppendInterval(0.5f).AppendCallback([&] { events.push_back({"inner", clock.now}); });
    Sequence outer = tweens.CreateSequence();
    // The inner sequence starts at 1.0 and its callback sits at its very end, 0.5 later. The outer
    // callback falls on the same 1.5, so this also checks that the nested one fires first.
    outer.AppendInterval(1.0f).Append(inner).AppendCallback([&] {
        events.push_back({"outer", clock.now});
    });
    clock.RunTo(2, 0.25);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "inner");
    EXPECT_NEAR(events[0].at, 1.5, 1e-9);
    EXPECT_EQ(events[1].name, "outer");
    EXPECT_NEAR(events[1].at, 1.5, 1e-9);
}

TEST(Sequence, OwnsItsChildrenAndRefusesChangesOnceStarted) {
    TweenManager tweens;
    ScopedLogCapture log;
    Target<float> x{0}, y{0};
    int childKills = 0, childCompletions = 0;
    Tween child =
        tweens.To(x.Get(), x.Set(), 1.0f, 1.0f).OnKill([&] { ++childKills; }).OnComplete([&] {
            ++childCompletions;
        });
    Sequence seq = tweens.CreateSequence();
    seq.Append(child);
    seq.Append(child);  // already in a sequence
    seq.Append(seq);    // into itself
    // The length is still that of one child, so neither refused Append left a trace on the
    // timeline.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);

    child.Pause();  // follows its sequence instead
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "pause that instead"));
    tweens.Advance(0.25, 0.25);
    // Writes arrive although the child was told to pause, so that call had no effect on it.
    EXPECT_GT(x.writes, 0);

    seq.Append(tweens.To(y.Get(), y.Set(), 1.0f, 1.0f));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot change once it has started"));
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
    tweens.Advance(0.25, 0.25);
    // The refusal leaves the tween with the manager, which plays it like any other.
    EXPECT_GT(y.writes, 0) << "a refused tween plays on its own";

    // A tween that already plays on its own cannot be taken over either.
    Sequence late = tweens.CreateSequence();
    late.Append(tweens.To(y.Get(), y.Set(), 2.0f, 1.0f));  // fine: not started
    Tween running = tweens.To(y.Get(), y.Set(), 1.0f, 1.0f);
    tweens.Advance(0.1, 0.1);
    Sequence other = tweens.CreateSequence();
    other.Append(running);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "already started"));
    EXPECT_FLOAT_EQ(other.Duration(), 0.0f);

    // The child has played 0.25 + 0.25 + 0.1 = 0.6 of its 1 s by now, so it is killed with its
    // sequence without having completed.
    seq.Kill();
    EXPECT_FALSE(child.IsActive());
    EXPECT_EQ(childKills, 1);
    EXPECT_EQ(childCompletions, 0);
}

TEST(Sequence, ChildWithDeadLinkDiesAloneAndTheRestPlaysOn) {
    TweenManager tweens;
    Target<float> linked{0}, other{0};
    bool alive = true;
    int completions = 0;
    Sequence seq = tweens.CreateSequence();
    seq.Append(tweens.To(linked.Get(), linked.Set(), 1.0f, 1.0f).SetLink([&] { return alive; }))
        .Join(tweens.To(other.Get(), other.Set(), 1.0f, 1.0f))
        .OnComplete([&] { ++completions; });
    tweens.Advance(0.5, 0.5);
    // The child is half way here. The next step would bring its last write, so an unchanged count
    // shows that the link is checked before the setter is called.
    const int writes = linked.writes;
    alive = false;
    tweens.Advance(0.5, 0.5);
    EXPECT_EQ(linked.writes, writes);
    EXPECT_EQ(other.value, 1);
    EXPECT_EQ(completions, 1);
}

TEST(Sequence, CallbackMayKillOrCompleteItsOwnSequence) {
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "kill");
        TweenManager tweens;
        Target<float> a{0}, b{0};
        std::vector<std::string> calls;
        int completions = 0;
        Sequence seq = tweens.CreateSequence();
        seq.Append(tweens.To(a.Get(), a.Set(), 1.0f, 1.0f))
            .AppendCallback([&] {
                calls.push_back("first");
                // Runs while the sequence is in the middle of a step. A plain kill must drop
                // everything after this callback, while completing must still play the rest to the
                // end.
                seq.Kill(complete);
            })
            .AppendCallback([&] { calls.push_back("second"); })
            .Append(tweens.To(b.Get(), b.Set(), 5.0f, 1.0f))
            .OnComplete([&] { ++completions; });
        // Four seconds are twice the length of the timeline, enough for anything that wrongly
        // survived to show up.
        for (int i = 0; i < 8; ++i) tweens.Advance(0.5, 0.5);
        EXPECT_FALSE(seq.IsActive());
        if (complete) {
            // "first" appears once: completing from inside it does not fire it a second time.
            EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
            EXPECT_EQ(b.value, 5);
            EXPECT_EQ(completions, 1);
        } else {
            EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
            EXPECT_EQ(b.writes, 0);
            EXPECT_EQ(completions, 0);
        }
    }
}

TEST(Sequence, KillByIdReachesChildren) {
    TweenManager tweens;
    Target<float> x{0}, y{0};
    Sequence seq = tweens.CreateSequence();
    seq.Append(tweens.To(x.Get(), x.Set(), 1.0f, 1.0f).SetId("dino"))
        .Join(tweens.To(y.Get(), y.Set(), 1.0f, 1.0f));
    tweens.Advance(0.25, 0.25);
    const int writes = x.writes;
    // The result counts the child alone. Its sequence and the sibling have no such id, and the
    // sibling goes on to its end value.
    EXPECT_EQ(tweens.Kill("dino"), 1);
    tweens.Advance(1, 1);
    EXPECT_EQ(x.writes, writes);
    EXPECT_EQ(y.value, 1);
}

}  // namespace
}  // namespace dinosim
