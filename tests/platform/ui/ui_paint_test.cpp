// The retained UI painted through Dear ImGui under a private Xvfb: images land in their
// rectangles with their colour, fills cut them, a group at zero alpha hides its children and
// a scroll view clips its content.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/render/render_system.h"
#include "platform/render/xvfb_display.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_scroll_view.h"
#include "platform/ui/ui_system.h"
#include "platform/window/window.h"

// SDL's D-Bus connection keeps a buffer for the life of the process; it is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by its exact name, hence the C linkage. Leaks whose
    // stack passes through a module matching the pattern are left out of its report.
    return "leak:libdbus-1.so\n";
}

namespace dinosim {
namespace {

struct Rgb {
    int r, g, b;
};

// Opens a fresh hidden window and engine for each test, on one X display shared by the suite. An
// empty skipReason_ means that the display is running; otherwise SetUp() skips the test with that
// text.
class UIPaintTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        display_ = std::make_unique<test_support::XvfbDisplay>();
        // The prefix also guarantees that the reason is not empty, which is what SetUp() looks at.
        if (!display_->Start(skipReason_)) skipReason_ = "no X server for GL tests: " + skipReason_;
    }
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override {
        // Skipping leaves SetUp() at once, but TearDown() still runs, which is fine because
        // resetting empty pointers does nothing.
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        WindowSettings settings;
        settings.width = 320;
        settings.height = 240;
        settings.visible = false;
        settings.vsync = false;
        settings.resizable = false;
        std::string error;
        window_ = Window::Open(settings, error);
        ASSERT_TRUE(window_) << error;
        test_support::PinGlDriver();
        engine_ = std::make_unique<Engine>();
        render_ = &engine_->AddModule(std::make_unique<RenderSystem>(*window_));
        ASSERT_TRUE(render_->ok()) << render_->error();
        engine_->AddModule(std::make_unique<UISystem>());
        canvas_ = &engine_->activeScene().CreateNode("canvas");
        canvas_->AddComponent<UICanvas>();
    }
    void TearDown() override {
        // The engine owns the render system, which was built on the window, so the engine has to
        // go first.
        engine_.reset();
        window_.reset();
    }

    UIImage& Image(Node& parent, GuiRect at, Color color) {
        Node& node = parent.CreateChild("image");
        node.AddComponent<RectTransform>().SetAnchored({0, 0}, at.size(), at.position());
        auto& image = node.AddComponent<UIImage>();
        image.color = color;
        return image;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->RunFrame(1.0 / 60.0);
            render_->FinishFrame();
        }
    }
    Rgb At(int x, int y) {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(render_->ReadPixels(rgba, w, h));
        // Four bytes per pixel, row after row from the top: with a width of 320, pixel (40, 40)
        // starts at byte (40 * 320 + 40) * 4 = 51360. The index is not checked, so x and y must
        // lie inside the frame.
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }

    static std::unique_ptr<test_support::XvfbDisplay> display_;
    static std::string skipReason_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Engine> engine_;
    // Owned by the engine, like the canvas node below; both pointers are valid only until
    // TearDown().
    RenderSystem* render_ = nullptr;
    Node* canvas_ = nullptr;
};

std::unique_ptr<test_support::XvfbDisplay> UIPaintTest::display_;
std::string UIPaintTest::skipReason_;

TEST_F(UIPaintTest, ImagesFillsGroupsAndClipsShowOnScreen) {
    Image(*canvas_, {10, 10, 60, 60}, {1, 0, 0, 1});
    UIImage& bar = Image(*canvas_, {100, 10, 100, 20}, {0, 1, 0, 1});
    bar.fillMethod = UIImage::FillMethod::Horizontal;
    // The bar covers x 100 to 200, so half of it ends at 150. The samples at 120 and 180 lie
    // clearly on either side.
    bar.SetFillAmount(0.5f);
    Node& hidden = canvas_->CreateChild("hidden");
    // The alpha is set on the parent while the image below it is opaque blue, so the image can
    // only vanish through its group.
    hidden.AddComponent<UIGroup>().alpha = 0;
    Image(hidden, {10, 100, 60, 60}, {0, 0, 1, 1});
    // A view at y 180..220 whose content image reaches far below it.
    Node& view = canvas_->CreateChild("view");
    view.AddComponent<RectTransform>().SetAnchored({0, 0}, {100, 40}, {200, 180});
    auto& scroll = view.AddComponent<UIScrollView>();
    Node& content = view.CreateChild("content");
    auto& contentRect = content.AddComponent<RectTransform>();
    // On screen the content spans y 180 to 380. The sample at y 230 is inside the image and the
    // 240 pixel window but below the view's edge at 220, so only clipping can hide it.
    contentRect.SetAnchored({0, 0}, {100, 200});
    scroll.content = &contentRect;
    Image(content, {0, 0, 100, 200}, {1, 1, 0, 1});

    Frames(2);
    // The background is sampled at a point that no element covers, so the checks do not depend on
    // a particular clear colour.
    const Rgb red = At(40, 40), background = At(300, 120);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 50);
    EXPECT_GT(At(120, 20).g, 200) << "the filled half of the bar";
    EXPECT_EQ(At(180, 20).g, background.g) << "the unfilled half";
    EXPECT_EQ(At(40, 130).b, background.b) << "a group at alpha 0 hides its children";
    EXPECT_GT(At(250, 200).r, 200) << "content inside the view";
    EXPECT_EQ(At(250, 230).r, background.r) << "content below the view is clipped";
}

}  // namespace
}  // namespace dinosim
