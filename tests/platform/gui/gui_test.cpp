// The immediate-mode GUI facade headless: widgets draw nothing and report no change, except
// for an injected click, which reaches the first widget under it in the next frame only.
#include "platform/gui/gui.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/gui/gui_context.h"
#include "platform/render/render_system.h"

namespace dinosim {
namespace {

// Runs whatever the test puts in `draw` in its OnGUI.
class Panel : public Component {
  public:
    std::function<void()> draw;
    void OnGUI() override {
        if (draw) draw();
    }
};

class GuiTest : public ::testing::Test {
  protected:
    GuiTest() : render_(engine_.AddModule(std::make_unique<RenderSystem>())) {
        panel_ = &engine_.activeScene().CreateNode("ui").AddComponent<Panel>();
    }
    void Frame() { engine_.RunFrame(1.0 / 60.0); }
    void ClickAt(float x, float y) { render_.gui().InjectClick({x, y}); }

    Engine engine_;
    RenderSystem& render_;
    Panel* panel_ = nullptr;
};

TEST_F(GuiTest, AClickReachesTheButtonUnderItOnceInTheNextFrame) {
    int a = 0, b = 0;
    panel_->draw = [&] {
        a += GUI::Button({10, 10, 100, 30}, "A");
        b += GUI::Button({10, 50, 100, 30}, "B");
    };
    Frame();
    EXPECT_EQ(a + b, 0);
    ClickAt(20, 60);
    Frame();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    Frame();
    EXPECT_EQ(b, 1);    // a click is delivered once
    ClickAt(500, 500);  // on nothing
    Frame();
    EXPECT_EQ(a + b, 1);
}

TEST_F(GuiTest, OverlappingButtonsGiveTheClickToTheFirst) {
    int first = 0, second = 0;
    panel_->draw = [&] {
        first += GUI::Button({0, 0, 100, 100}, "under");
        second += GUI::Button({0, 0, 100, 100}, "over");
    };
    ClickAt(50, 50);
    Frame();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(GuiTest, ToggleSliderAndToolbarTakeTheClick) {
    bool on = false;
    float volume = 0.5f;
    int tab = 0;
    panel_->draw = [&] {
        on = GUI::Toggle({0, 0, 100, 20}, on, "Sound");
        volume = GUI::HorizontalSlider({0, 40, 200, 20}, volume, 0, 10);
        tab = GUI::Toolbar({0, 80, 300, 30}, tab, {"One", "Two", "Three"});
    };
    ClickAt(5, 5);
    Frame();
    EXPECT_TRUE(on);
    ClickAt(150, 50);  // three quarters along the slider
    Frame();
    EXPECT_TRUE(on);
    EXPECT_FLOAT_EQ(volume, 7.5f);
    ClickAt(250, 90);
    Frame();
    EXPECT_EQ(tab, 2);
    Frame();
    EXPECT_EQ(tab, 2);
    EXPECT_FLOAT_EQ(volume, 7.5f);
}

TEST_F(GuiTest, DisabledWidgetsIgnoreClicks) {
    int clicks = 0;
    panel_->draw = [&] {
        GUI::SetEnabled(false);
        clicks += GUI::Button({0, 0, 50, 50}, "locked");
    };
    ClickAt(10, 10);
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(GUI::IsEnabled() == false);  // until the next frame resets it
    panel_->draw = [&] { clicks += GUI::Button({0, 0, 50, 50}, "open"); };
    ClickAt(10, 10);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiTest, ScrollViewShiftsItsContent) {
    int clicks = 0;
    panel_->draw = [&] {
        const Vec2 scroll = GUI::BeginScrollView({100, 100, 200, 100}, {0, 300}, {0, 0, 200, 1000});
        EXPECT_EQ(scroll, Vec2(0, 300));
        // Content row at y = 320 sits 20 px below the top of the view while scrolled by 300.
        clicks += GUI::Button({0, 320, 200, 30}, "row");
        GUI::EndScrollView();
        clicks += 10 * GUI::Button({0, 320, 200, 30}, "outside");  // back to screen space
    };
    ClickAt(150, 125);
    Frame();
    EXPECT_EQ(clicks, 1);
}

// Calls GUI widgets from Update, where they do not belong.
class MisplacedGui : public Component {
  public:
    int clicks = 0;
    void Update() override { clicks += GUI::Button({0, 0, 50, 50}, "from Update"); }
};

TEST_F(GuiTest, OutsideTheGuiPassNothingHappens) {
    auto& misplaced = engine_.activeScene().CreateNode("bad").AddComponent<MisplacedGui>();
    int clicks = 0;
    panel_->draw = [&] {
        clicks += GUI::Button({0, 0, 50, 50}, "in OnGUI");
        EXPECT_EQ(GUI::TextField({0, 0, 50, 50}, "name"), "name");  // headless: unchanged
    };
    ClickAt(10, 10);
    Frame();
    EXPECT_EQ(misplaced.clicks, 0);
    EXPECT_EQ(clicks, 1);  // the click was still there for the GUI pass
    EXPECT_EQ(render_.gui().foregroundDrawList(), nullptr);  // headless
}

TEST(GuiWithoutRenderSystem, WidgetsAreNoOps) {
    Engine bare;
    ASSERT_EQ(GuiContext::Current(), nullptr);
    EXPECT_FALSE(GUI::Button({0, 0, 10, 10}, "x"));
    EXPECT_FLOAT_EQ(GUI::HorizontalSlider({0, 0, 10, 10}, 0.25f, 0, 1), 0.25f);
    GUI::EndScrollView();  // unmatched: harmless
}

}  // namespace
}  // namespace dinosim
