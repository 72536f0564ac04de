// The page slider's paging, dots, auto-advance, snapping and drags, and the parallax followers
// against known positions, on a headless UI laid out at 1280 × 720.
#include <gtest/gtest.h>

#include "frontend/page_slider.h"
#include "frontend/parallax.h"
#include "frontend_fixture.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_scroll_view.h"
#include "platform/ui/ui_system.h"

namespace dinosim {
namespace {

// Builds a small carousel and drives it in steps of 1/60 s, comparing page index, dots, scroll
// position and sounds with numbers worked out beforehand. Build() has to come first in a test: it
// creates the UI system, scroll view, pages, dots and slider, and keeps the pointers the test body
// works with. The tests then let time pass, inject pointer events into the UI system, or call the
// slider and the scroll view directly. This width is both the view's and each page's, so page i
// rests at a scroll position of 400 * i.
constexpr float kPage = 400;

// A 400 × 200 scroll view at the top left of the screen over `pages` pages side by side.
class Carousel : public test::FrontendTest {
  protected:
    // The slider comes last because it refers to everything built before it. The pointers kept in
    // the fixture belong to the engine's scene and modules and must not be used once engine_ is
    // reset.
    void Build(int pages) {
        ui_ = &engine_->AddModule(std::make_unique<UISystem>());
        Node& canvas = engine_->activeScene().CreateNode("Canvas");
        canvas.AddComponent<UICanvas>();
        Node& view = canvas.CreateChild("View");
        view.AddComponent<RectTransform>().SetAnchored({0, 0}, {kPage, 200});
        scroll_ = &view.AddComponent<UIScrollView>();
        scroll_->horizontal = true;
        scroll_->vertical = false;
        Node& content = view.CreateChild("Content");
        auto& contentRect = content.AddComponent<RectTransform>();
        // Three pages make 1200 px of content in a 400 px view, which leaves 800 px to scroll: 400
        // px, or 0.5 normalized, per page.
        contentRect.SetAnchored({0, 0}, {kPage * static_cast<float>(pages), 200});
        scroll_->content = &contentRect;
        for (int i = 0; i < pages; ++i) {
            Node& page = content.CreateChild("Page" + std::to_string(i));
            page.AddComponent<RectTransform>().SetAnchored({0, 0}, {kPage, 200},
                                                           {kPage * static_cast<float>(i), 0});
            page.AddComponent<UIImage>();
        }
        dots_ = &canvas.CreateChild("Dots");
        dots_->AddComponent<RectTransform>().SetAnchored({0, 1}, {60, 20});
        dots_->CreateChild("Placeholder");  // replaced by the slider's own dots
        Node& sliderNode = canvas.CreateChild("Slider");
        // Inactive while its fields are filled in, so that it starts with the scroll view, the
        // content and the dots already set.
        sliderNode.SetActive(false);
        slider_ = &sliderNode.AddComponent<PageSlider>();
        slider_->scrollRect = scroll_;
        slider_->content = &contentRect;
        slider_->dotsContainer = dots_;
        // The slider calls this to make a dot under the given parent; the tests expect one per
        // page.
        slider_->dotTemplate = [](Node& parent) {
            parent.CreateChild("Dot").AddComponent<UIImage>();
        };
        slider_->onSlideSound.Subscribe(
            [this](const std::string& name) { sounds_.push_back(name); });
        Frames(1);  // a first layout, as a scene has before its menus start
        sliderNode.SetActive(true);
        Frames(1);
    }
    // A dot counts as lit when its red channel is exactly 1; the others are drawn at 0.5.
    std::vector<bool> DotsLit() const {
        std::vector<bool> lit;
        for (std::size_t i = 0; i < dots_->childCount(); ++i)
            lit.push_back(dots_->GetChild(i)->GetComponent<UIImage>()->color.r == 1.0f);
        return lit;
    }

    UISystem* ui_ = nullptr;
    UIScrollView* scroll_ = nullptr;
    Node* dots_ = nullptr;
    PageSlider* slider_ = nullptr;
    std::vector<std::string> sounds_;
};

TEST_F(Carousel, PagesWrapAndTheDotsShowTheCurrentOne) {
    Build(3);
    EXPECT_EQ(slider_->pageCount, 3);
    EXPECT_EQ(DotsLit(), (std::vector<bool>{true, false, false}))
        << "one dot per page, old ones gone";
    // Pairs of the page asked for and the page reached. With three pages, 3 is one past the end
    // and wraps to 0, and -1 wraps to 2. The last pair leaves page 1 current, which the dots
    // checked below rely on.
    const std::pair<int, int> cases[] = {{2, 2}, {3, 0}, {-1, 2}, {1, 1}};
    for (const auto& [asked, page] : cases) {
        slider_->GoToPage(asked);
        EXPECT_EQ(slider_->currentIndex, page) << asked;
    }
    EXPECT_EQ(DotsLit(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(dots_->GetChild(0)->GetComponent<UIImage>()->color, Color(0.5f, 0.5f, 0.5f, 1));
    // The position is page / (pages - 1), here 2 / 2 = 1.
    EXPECT_FLOAT_EQ(slider_->GetNormalizedPosition(2), 1.0f);
}

TEST_F(Carousel, AdvancesEveryFewSecondsEasingTowardsThePageAndWrapsAfterTheLast) {
    Build(3);
    int frames = 0;
    // The limit of 400 frames, about 6.7 s, ends the loop if the slider never advances.
    while (slider_->currentIndex == 0 && frames < 400) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0, 3.0, 0.05) << "the first advance";
    EXPECT_EQ(slider_->currentIndex, 1);
    // One frame of easing so far: 8/60 of the way to the middle page.
    EXPECT_NEAR(slider_->NormalizedPosition(), 0.5f * 8.0f / 60.0f, 1e-4f);
    // Two more seconds make about 5 s in all, so the easing has time to settle before the next
    // advance at 6 s.
    Frames(120);
    EXPECT_NEAR(slider_->NormalizedPosition(), 0.5f, 0.01f);
    EXPECT_NEAR(scroll_->scrollPosition().x, kPage, 5) << "the content moved by one page";
    // This reaches about 11 s. The advance at 6 s goes to page 2 and the one at 9 s wraps to page
    // 0, with the next not due until 12 s.
    Frames(360);
    EXPECT_EQ(slider_->currentIndex, 0) << "after the last page, the first";
    EXPECT_EQ(DotsLit(), (std::vector<bool>{true, false, false}));

    slider_->useAutoScroll = false;
    // 400 frames would cover two waits of 3 s, so an unchanged index shows that the automatic
    // paging has stopped.
    Frames(400);
    EXPECT_EQ(slider_->currentIndex, 0);
}

TEST_F(Carousel, ADragSettlesOnTheNearestPageWithTheSlideSound) {
    Build(3);
    // Spends a second of the first wait, so that a timer near 3 after the release proves a
    // restart.
    Frames(60);
    ui_->InjectPointerDown({200, 100});
    ui_->InjectPointerMove({100, 100});
    ui_->InjectPointerMove({-60, 100});  // 260 px: most of the way to the second page
    Frames(1);
    EXPECT_TRUE(slider_->isDragging);
    // Four seconds, longer than one wait, so an advance during the drag would show.
    Frames(240);  // no auto-advance and no snapping while held
    EXPECT_EQ(slider_->currentIndex, 0);
    EXPECT_NEAR(scroll_->scrollPosition().x, 260, 1);
    ui_->InjectPointerUp({-60, 100});
    Frames(1);
    EXPECT_FALSE(slider_->isDragging);
    // 260 px is 0.65 of a page, nearer to page 1 than to page 0.
    EXPECT_EQ(slider_->currentIndex, 1);
    EXPECT_EQ(sounds_, std::vector<std::string>{"Pageslide"});
    EXPECT_NEAR(slider_->timer, 3.0f, 0.05f) << "the wait starts again";
    Frames(120);
    EXPECT_NEAR(scroll_->scrollPosition().x, kPage, 5);
}

// With one page the content is as wide as the view: there is nothing to scroll, and page / (pages
// - 1) would divide by zero. The position must still read 0 after more than two waits.
TEST_F(Carousel, OnePageNeverMoves) {
    Build(1);
    Frames(400);
    EXPECT_EQ(slider_->currentIndex, 0);
    EXPECT_EQ(slider_->NormalizedPosition(), 0);
    EXPECT_EQ(scroll_->scrollPosition().x, 0);
    EXPECT_EQ(DotsLit(), std::vector<bool>{true});
}

TEST_F(Carousel, ParallaxLayersFollowTheScrollByTheirSpeeds) {
    Build(3);
    // Otherwise the slider would ease the content back to a page, and 300 px lies between two
    // pages.
    slider_->SetEnabled(false);
    Node& canvas = *engine_->activeScene().Find("Canvas");
    auto layer = [&](const char* name, Vec2 at) {
        auto& rect = canvas.CreateChild(name).AddComponent<RectTransform>();
        rect.SetAnchored({0, 0}, {10, 10}, at);
        return &rect;
    };
    RectTransform* bg = layer("Bg", {100, 50});
    RectTransform* fg = layer("Fg", {20, 5});
    auto& two = canvas.AddComponent<Parallax2Layes>();
    two.scrollRect = scroll_;
    two.bgLayer = bg;
    two.uiLayer = fg;

    // Three layers following a 100 px card on the second page of the content.
    Node& card = scroll_->content->GetNode().GetChild(1)->CreateChild("Card");
    card.AddComponent<RectTransform>().SetAnchored({0, 0}, {100, 100});
    RectTransform* far = layer("Far", {0, 0});
    RectTransform* dino = layer("Dino", {30, 0});
    auto& three = card.AddComponent<Parallax3Layer>();
    three.scrollRect = scroll_;
    three.bgLayer = far;
    three.dinoLayer = dino;  // no ui layer: skipped
    // Lets the layers start while the content is still at 0, before the scroll is moved.
    Frames(2);

    scroll_->SetScrollPosition({300, 0});
    Frames(2);
    // The content sits 300 px to the left.
    EXPECT_NEAR(bg->anchoredPosition.x, 100 - 300 * 0.2f, 1e-3f);
    // Only x follows the scroll. The background goes from 100 to 40 and the foreground from 20 to
    // 5, so a larger speed moves a layer further.
    EXPECT_EQ(bg->anchoredPosition.y, 50);
    EXPECT_NEAR(fg->anchoredPosition.x, 20 - 300 * 0.05f, 1e-3f);
    // The card's centre is at 400 + 50 - 300 = 150 px from the view's pivot (its left edge).
    EXPECT_NEAR(far->anchoredPosition.x, 150 * 0.05f, 1e-3f);
    // The offset is added to the layer's own starting place: 30 + 4.5 = 34.5.
    EXPECT_NEAR(dino->anchoredPosition.x, 30 + 150 * 0.03f, 1e-3f);
    scroll_->SetScrollPosition({800, 0});
    Frames(2);
    // The card's centre is now at 450 - 800 = -350 px, giving 30 - 10.5 = 19.5. Offsets count from
    // the starting place; if they added up from frame to frame, the layer would end elsewhere.
    EXPECT_NEAR(dino->anchoredPosition.x, 30 - 350 * 0.03f, 1e-3f);
}

}  // namespace
}  // namespace dinosim
