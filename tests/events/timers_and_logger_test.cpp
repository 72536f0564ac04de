// Countdowns, the category logger and the single-instance base.
#include <gtest/gtest.h>

#include "events/game_logger.h"
#include "events/singelton.h"
#include "events/timer.h"
#include "events/timer_action.h"
#include "platform/core/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace dinosim {
namespace {

// Drives a TimerAction through an engine stepped in 0.01 s frames and reads the result from an
// image fill, a text label and a completion counter. The timer's node stays inactive until its
// fields are set, because enabling it starts the countdown. The remaining tests do without this
// fixture: one handles a bare Timer record, one flips the logger's static switches and puts them
// back, and one follows a Singelton instance across a scene load.
struct CountdownFixture : ::testing::Test {
    Engine engine;
    Node& node = engine.activeScene().CreateNode("revive");
    UIImage& fill = node.AddComponent<UIImage>();
    UIText& label = node.AddComponent<UIText>();
    int completions = 0;
    TimerAction* timer = nullptr;

    void SetUp() override {
        Node& holder = engine.activeScene().CreateNode("timer");
        holder.SetActive(false);
        timer = &holder.AddComponent<TimerAction>();
        timer->timerDuration = 10;
        timer->timerFillImage = &fill;
        timer->timerText = &label;
        timer->OnTimerComplete.Subscribe([this] { ++completions; });
        holder.SetActive(true);  // autoStart on enable
    }
    // Adds 0.5 before the cast so that a product falling just under a whole number is not cut down
    // by one frame; Run(2.5) gives 250 frames.
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5); ++i) engine.RunFrame(0.01);
    }
};

TEST_F(CountdownFixture, CountsDownShowsCeilingSecondsAndCompletesOnce) {
    Run(0.5);
    // 9.5 s are left, which rounds up to 10, while the fill shows the elapsed share, 0.5 / 10 =
    // 0.05.
    EXPECT_EQ(label.text, "10");
    EXPECT_NEAR(fill.fillAmount(), 0.05f, 1e-3);
    Run(1.0);
    EXPECT_EQ(label.text, "9");
    // Brings the total to 10.5 s, half a second past the end, so a single completion also shows
    // that later frames do not fire it again.
    Run(9.0);
    EXPECT_EQ(label.text, "0");
    EXPECT_FLOAT_EQ(fill.fillAmount(), 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(timer->IsRunning());
}

TEST_F(CountdownFixture, StopResumesWhereItStoppedAndResetStartsOver) {
    Run(2.5);
    timer->StopTimer();
    // This second passes while the timer is stopped, so the remaining time stays at 10 - 2.5 =
    // 7.5.
    Run(1.0);
    EXPECT_NEAR(timer->RemainingTime(), 7.5f, 1e-3);
    timer->StartTimer();
    EXPECT_NEAR(timer->RemainingTime(), 7.5f, 1e-3);
    timer->ResetTimer();
    EXPECT_FLOAT_EQ(timer->RemainingTime(), 10.0f);
}

TEST_F(CountdownFixture, NegativeSecondsCompleteOnTheNextFrame) {
    // The duration is held at 0 and the timer goes on running, leaving completion to a frame. The
    // fill must still end at 1, although an elapsed share of a zero duration is undefined.
    timer->ChangeTimerSeconds(-5);
    EXPECT_EQ(timer->Duration(), 0);
    EXPECT_TRUE(timer->IsRunning());
    engine.RunFrame(0.01);
    engine.RunFrame(0.01);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 1.0f);
}

TEST(TimerRecord, StartsAndResets) {
    int done = 0;
    Timer t(3.0f, [&] { ++done; });
    EXPECT_FALSE(t.isRunning);
    // A non-zero time makes it visible that Start goes back to 0.
    t.currentTime = 2;
    t.Start();
    EXPECT_TRUE(t.isRunning);
    EXPECT_EQ(t.currentTime, 0);
    t.Reset();
    EXPECT_FALSE(t.isRunning);
    t.onComplete();
    EXPECT_EQ(done, 1);
}

TEST(GameLoggerTags, PickTheTagByExactCategoryAndLogOnlyWhenEnabled) {
    const struct {
        int category;
        const std::string& tag;
    } cases[] = {{1, GameLogger::GeneralColor}, {2, GameLogger::GameplayColor},
                 {3, GameLogger::GeneralColor}, {4, GameLogger::AICategoryColor},
                 {8, GameLogger::ADColor},      {16, GameLogger::NetworkColor},
                 {17, GameLogger::HomeColor}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameLogger::GetColoredMessage(static_cast<LogCategory>(c.category), "m"),
                  c.tag + "m</color>");
    }
    ScopedLogCapture log;
    GameLogger::Log(LogCategory::AD, "Showing Mrec in MainMenu");
    EXPECT_TRUE(log.Lines().empty()) << "off by default";
    GameLogger::IsLoggingEnabled = true;
    // Home is 17, or 16 + 1, so it shares bit 1 with General and gets through; AD is 8 and shares
    // no bit with it.
    GameLogger::LogFilter = static_cast<int>(LogCategory::General);
    GameLogger::Log(LogCategory::AD, "filtered out");
    GameLogger::Log(LogCategory::Home, "home passes through the General bit", GameLogType::Warning);
    // The switches are static, so they are restored before the assertions: a failing ASSERT_EQ
    // leaves the test at once and would carry the changed values into later tests.
    GameLogger::IsLoggingEnabled = false;
    GameLogger::LogFilter = 31;
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find(GameLogger::HomeColor), std::string::npos);
}

class Service : public Singelton<Service> {
  public:
    int starts = 0;

  protected:
    void OnSingletonAwake() override { ++starts; }
};

TEST(SingeltonBase, FirstInstanceWinsAndSurvivesLoads) {
    Engine engine;
    // The builder adds nothing to the scene, so a Service found after the load must have been
    // carried over.
    SceneManager::RegisterBuilder("Next", [](Scene&) {});
    Service* created = Service::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetNode().name(), "Service");
    EXPECT_EQ(Service::Instance(), created);

    Node& duplicate = engine.activeScene().CreateNode("copy");
    duplicate.AddComponent<Service>();
    engine.scenes().LoadScene("Next");
    engine.RunFrame(0.02);
    EXPECT_EQ(Service::Instance(), created) << "survived the load";
    EXPECT_EQ(engine.activeScene().Find("copy"), nullptr) << "the later copy removed itself";
    EXPECT_EQ(created->starts, 1);
}

}  // namespace
}  // namespace dinosim
