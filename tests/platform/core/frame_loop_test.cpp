// Frame loop timing: fixed steps, time scale, routines and delayed calls.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dinosim {
namespace {

// Drives an Engine by hand through RunFrame and checks what the frame loop makes of each real
// delta. Components in the active scene record what reached them: StepCounter counts fixed steps,
// StepLog appends its name to a shared string, and Waiter notes a label and the frame number when
// a coroutine resumes. Every test builds its own engine, so its frame and step numbers start
// afresh. The last tests cover delayed calls tied to a component and work handed over from another
// thread.
class StepCounter : public Component {
  public:
    int steps = 0;
    float stepDelta = 0;
    void FixedUpdate() override {
        ++steps;
        // Inside a fixed step deltaTime is the step length, not the frame's: the test expects 0.02
        // here although its frames last 1/60 s.
        stepDelta = Time::deltaTime();
    }
};

TEST(FrameLoop, TenSecondsAtSixtyFramesIsFiveHundredSteps) {
    Engine engine;
    auto& counter = engine.activeScene().CreateNode("n").AddComponent<StepCounter>();
    // A frame of 1/60 s is shorter than a step of 0.02 s, so the remainder must carry over between
    // frames: 600 / 60 = 10 s, and 10 / 0.02 = 500 steps.
    for (int i = 0; i < 600; ++i) engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(engine.time().fixedStepCount, 500u);
    EXPECT_EQ(counter.steps, 500);
    EXPECT_NEAR(engine.time().time, 10.0, 1e-9);
    EXPECT_FLOAT_EQ(counter.stepDelta, 0.02f);
}

TEST(FrameLoop, TimeScaleZeroFreezesStepsAndGameTime) {
    Engine engine;
    engine.time().timeScale = 0;
    for (int i = 0; i < 100; ++i) engine.RunFrame(0.02);
    EXPECT_EQ(engine.time().fixedStepCount, 0u);
    EXPECT_EQ(engine.time().time, 0.0);
    EXPECT_NEAR(engine.time().unscaledTime, 2.0, 1e-9);
    engine.time().timeScale = 0.5;
    for (int i = 0; i < 100; ++i) engine.RunFrame(0.02);
    // 100 frames of 0.02 s at half speed give 1 s of game time, which is 50 steps.
    EXPECT_EQ(engine.time().fixedStepCount, 50u);
}

// Records which of its siblings' FixedUpdates ran in each step, in call order.
class StepLog : public Component {
  public:
    // FixedUpdate dereferences this unchecked, so it must be set before the first frame that runs
    // a step.
    std::string* log = nullptr;
    char name = '?';
    void FixedUpdate() override { *log += name; }
};

// A paused component is passed over until the step it named, keeping its place in the call order;
// ResumeFixedUpdates and going live again end every pause.
TEST(FrameLoop, PausedFixedUpdatesResumeAtTheirStepInTheirPlace) {
    Engine engine;
    std::string log;
    std::vector<StepLog*> parts;
    for (char name : {'a', 'b', 'c'}) {
        auto& part = engine.activeScene().CreateNode(std::string(1, name)).AddComponent<StepLog>();
        part.log = &log;
        part.name = name;
        parts.push_back(&part);
    }
    // Runs n frames of exactly one fixed step each and closes each with a bar, so "ac|ac|abc|"
    // reads as three steps. The log is cleared first, so a result covers only its own call.
    auto steps = [&](int n) {
        log.clear();
        for (int i = 0; i < n; ++i) {
            engine.RunFrame(0.02);
            log += '|';
        }
        return log;
    };
    steps(1);  // Start ran; the next step is number 1
    // Steps 1 and 2 pass over b; step 3, the one named, runs it again between a and c.
    parts[1]->PauseFixedUpdateUntil(3);
    EXPECT_EQ(steps(3), "ac|ac|abc|");

    parts[0]->PauseFixedUpdateUntil(100);
    parts[2]->PauseFixedUpdateUntil(100);
    EXPECT_EQ(steps(1), "b|");
    // Step 100 is far off, so only this call can bring a and c back in the next step.
    engine.ResumeFixedUpdates();
    EXPECT_EQ(steps(1), "abc|");

    parts[1]->PauseFixedUpdateUntil(100);
    parts[1]->SetEnabled(false);
    parts[1]->SetEnabled(true);  // goes live again: at the end of the list, unpaused
    EXPECT_EQ(steps(1), "acb|");
}

TEST(FrameLoop, LongFrameIsClampedToTheMaximumDelta) {
    Engine engine;
    engine.RunFrame(10.0);
    // Game time advances by the cap, not by 10 s, so one stall cannot demand 500 steps at once.
    EXPECT_NEAR(engine.time().time, engine.time().maximumDeltaTime, 1e-9);
    EXPECT_EQ(engine.time().fixedStepCount, 16u);  // floor(0.333 / 0.02)
}

class Waiter : public Component {
  public:
    std::vector<std::pair<std::string, std::uint64_t>> resumed;  // (label, frame)
    Routine WaitGame(double s) {
        co_await WaitSeconds(s);
        resumed.emplace_back("game", Time::frameCount());
    }
    Routine WaitReal(double s) {
        co_await WaitSecondsRealtime(s);
        resumed.emplace_back("real", Time::frameCount());
    }
    // The inner routine records "game" before it ends, and only then does this one go on to
    // "outer".
    Routine Nested() {
        co_await WaitGame(0.1);
        resumed.emplace_back("outer", Time::frameCount());
    }
    // Started before the first frame, the three waits end on frames 1, 2 and 3, so the entry
    // carries frame 3.
    Routine Frames() {
        for (int i = 0; i < 3; ++i) co_await NextFrame{};
        resumed.emplace_back("frames", Time::frameCount());
    }
};

TEST(Routines, GameTimeWaitResumesOnTheFrameThatPassesIt) {
    Engine engine;
    auto& w = engine.activeScene().CreateNode("n").AddComponent<Waiter>();
    // The wait begins at game time 0. The 0.3 s frames below stay under the maximum delta of about
    // 0.333 s, so none of them is cut short.
    w.StartRoutine(w.WaitGame(2.0));
    // Frames of 0.3 s: game time passes 2 s on frame 7 (2.1 s).
    for (int i = 0; i < 10 && w.resumed.empty(); ++i) engine.RunFrame(0.3);
    ASSERT_EQ(w.resumed.size(), 1u);
    EXPECT_EQ(w.resumed[0].second, 7u);
}

TEST(Routines, TimeScaleZeroFreezesGameWaitsButNotRealWaits) {
    Engine engine;
    auto& w = engine.activeScene().CreateNode("n").AddComponent<Waiter>();
    engine.time().timeScale = 0;
    w.StartRoutine(w.WaitGame(0.5));
    w.StartRoutine(w.WaitReal(0.5));
    w.StartRoutine(w.Frames());
    for (int i = 0; i < 60; ++i) engine.RunFrame(0.02);
    // 60 frames are 1.2 s of real time but no game time. The real wait ends at 0.5 / 0.02 = frame
    // 25, while the game wait is still pending.
    ASSERT_EQ(w.resumed.size(), 2u);
    EXPECT_EQ(w.resumed[0].first, "frames");
    EXPECT_EQ(w.resumed[0].second, 3u);
    EXPECT_EQ(w.resumed[1].first, "real");
    EXPECT_EQ(w.resumed[1].second, 25u);
    engine.time().timeScale = 1;
    // 30 frames add 0.6 s of game time, enough for the 0.5 s wait.
    for (int i = 0; i < 30; ++i) engine.RunFrame(0.02);
    EXPECT_EQ(w.resumed.back().first, "game");
}

TEST(Routines, AwaitingARoutineRunsItToTheEndFirst) {
    Engine engine;
    auto& w = engine.activeScene().CreateNode("n").AddComponent<Waiter>();
    w.StartRoutine(w.Nested());
    for (int i = 0; i < 20; ++i) engine.RunFrame(0.02);
    ASSERT_EQ(w.resumed.size(), 2u);
    EXPECT_EQ(w.resumed[0].first, "game");
    EXPECT_EQ(w.resumed[1].first, "outer");
}

TEST(Routines, StopWhenTheirComponentIsDestroyedOrDeactivated) {
    Engine engine;
    Node& node = engine.activeScene().CreateNode("n");
    auto& w = node.AddComponent<Waiter>();
    w.StartRoutine(w.WaitGame(0.1));
    Node& other = engine.activeScene().CreateNode("o");
    auto& v = other.AddComponent<Waiter>();
    v.StartRoutine(v.WaitGame(0.1));
    Destroy(w);
    other.SetActive(false);
    for (int i = 0; i < 20; ++i) engine.RunFrame(0.02);
    // Only v can be asked, because w was destroyed during the frames above. The count of zero
    // covers both routines: they are gone, not just suspended.
    EXPECT_TRUE(v.resumed.empty());
    EXPECT_EQ(engine.routines().Count(), 0u);
}

TEST(DelayedCalls, RunOnceWhenDueAndNeverAfterTheirComponentDies) {
    Engine engine;
    auto& a = engine.activeScene().CreateNode("a").AddComponent<Waiter>();
    auto& b = engine.activeScene().CreateNode("b").AddComponent<Waiter>();
    int aCalls = 0, bCalls = 0, cancelled = 0;
    a.Invoke([&] { ++aCalls; }, 0.1);
    b.Invoke([&] { ++bCalls; }, 0.1);
    RoutineId id = a.Invoke([&] { ++cancelled; }, 0.1);
    a.CancelInvoke(id);
    // One short frame passes first, so b dies while its call is waiting and not yet due.
    engine.RunFrame(0.02);
    b.GetNode().Destroy();
    for (int i = 0; i < 20; ++i) engine.RunFrame(0.02);
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(bCalls, 0);
    EXPECT_EQ(cancelled, 0);
}

TEST(MainThreadQueue, WorkPostedFromAnotherThreadRunsInTheNextFrame) {
    Engine engine;
    std::thread::id ranOn;
    std::thread worker(
        [&] { engine.mainThread().Post([&] { ranOn = std::this_thread::get_id(); }); });
    // Joining first makes sure the post has happened, so the pending count is exact and RunFrame
    // finds the work.
    worker.join();
    EXPECT_EQ(engine.mainThread().Pending(), 1u);
    engine.RunFrame(0.02);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace dinosim
