// The retained UI headless: layout of anchored rectangles, groups' alpha and interactable
// flags, and pointer routing (injected clicks, presses, drags, wheel) to buttons, toggles,
// sliders and scroll views.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/gui/gui_context.h"
#include "platform/render/render_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_scroll_view.h"
#include "platform/ui/ui_slider.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/ui_toggle.h"

namespace dinosim {
namespace {

// Drives the retained UI without a window: a test builds nodes under one 800 × 600 canvas, injects
// pointer events and runs a frame, then reads back rectangles, component state and event counts.
// Layout and pointer routing both happen inside that frame, so a changed tree or group needs one
// before its rectangles, alpha or hits can be relied on. The fixture owns the engine, and the
// engine owns the render and UI modules that the tests reach by reference.
void ExpectRect(const GuiRect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

// engine_ has to stay declared before render_ and ui_: members initialise in declaration order,
// and both references come from AddModule calls on it. canvasNode_ and canvas_ point into the
// engine's active scene and must not be used once that scene's nodes are gone.
class UITest : public ::testing::Test {
  protected:
    UITest()
        : render_(engine_.AddModule(std::make_unique<RenderSystem>())),
          ui_(engine_.AddModule(std::make_unique<UISystem>())) {
        canvasNode_ = &engine_.activeScene().CreateNode("canvas");
        canvas_ = &canvasNode_->AddComponent<UICanvas>();
        canvas_->screenSize = {800, 600};
    }

    // A child of `parent` placed at a fixed box from the canvas's top left.
    Node& Box(Node& parent, const char* name, GuiRect at) {
        Node& node = parent.CreateChild(name);
        // The offset counts from the parent's own top left, so boxes nest: a fill at (0, 0) inside
        // a slider at (100, 100) starts at (100, 100) on screen. SetAnchored takes the size first
        // and the position second.
        node.AddComponent<RectTransform>().SetAnchored({0, 0}, at.size(), at.position());
        return node;
    }
    // Returns the button with a handler that holds `clicks` by reference, so the counter must
    // outlive every click delivered to the button. The image gives the pointer something to hit.
    UIButton& Button(Node& parent, const char* name, GuiRect at, int& clicks) {
        Node& node = Box(parent, name, at);
        node.AddComponent<UIImage>();
        auto& button = node.AddComponent<UIButton>();
        button.onClick.Subscribe([&clicks] { ++clicks; });
        return button;
    }
    void Frame() { engine_.RunFrame(1.0 / 60.0); }
    // Goes in through the GUI context and runs the frame that delivers it, so the effects can be
    // checked as soon as this returns. Tests that need a press held over several frames inject
    // into ui_ directly instead.
    void Click(Vec2 at) {
        render_.gui().InjectClick(at);
        Frame();
    }
    // A node without a laid-out element is reported as a failure, and an empty rectangle stands in
    // for it so that the test runs on instead of dereferencing null.
    GuiRect RectOf(const Node& node) {
        const UIElement* e = ui_.Find(node);
        EXPECT_NE(e, nullptr) << node.name();
        return e ? e->rect : GuiRect{};
    }

    Engine engine_;
    RenderSystem& render_;
    UISystem& ui_;
    Node* canvasNode_ = nullptr;
    UICanvas* canvas_ = nullptr;
};

TEST_F(UITest, AnchoredRectanglesAreLaidOutInsideTheirParent) {
    // A 400 × 200 panel at (100, 50); its children are placed inside it.
    Node& panel = Box(*canvasNode_, "panel", {100, 50, 400, 200});
    // Size is the anchor span times the parent's size plus sizeDelta; the pivot point sits at the
    // same fraction of the anchor span, moved by position. For "stretch inset" the width is 400 -
    // 20 = 380, the pivot is at x 100 + 200 + 5 = 305, and the left edge is 305 - 190 = 115.
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        GuiRect expected;
    } cases[] = {
        {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50, 400, 200}},
        {"stretch inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {-20, -10}, {115, 55, 380, 190}},
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 20}, {270, 140, 60, 20}},
        {"top left", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 30}, {110, 60, 50, 30}},
        {"bottom right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 30}, {440, 210, 50, 30}},
        {"bottom strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 40}, {100, 210, 400, 40}},
    };
    // Kept in the same order as `cases`, since the checks below pair the two by index.
    std::vector<Node*> nodes;
    for (const Case& c : cases) {
        Node& node = panel.CreateChild(c.name);
        auto& rt = node.AddComponent<RectTransform>();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.position;
        rt.sizeDelta = c.sizeDelta;
        nodes.push_back(&node);
    }
    Node& inset = panel.CreateChild("SetStretch");
    inset.AddComponent<RectTransform>().SetStretch({10, 20}, {30, 40});
    Node& plain = panel.CreateChild("no rect transform");
    Frame();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const GuiRect& e = cases[i].expected;
        ExpectRect(RectOf(*nodes[i]), e.x, e.y, e.width, e.height);
    }
    // The first pair insets the top left and the second the bottom right: x is 100 + 10, y is 50 +
    // 20, the width 400 - 10 - 30 and the height 200 - 20 - 40.
    ExpectRect(RectOf(inset), 110, 70, 360, 140);
    // A node with no RectTransform takes its parent's whole rectangle.
    ExpectRect(RectOf(plain), 100, 50, 400, 200);
    ExpectRect(RectOf(*canvasNode_), 0, 0, 800, 600);

    // Scaling the panel about its pivot (its top left) scales its children too.
    panel.SetLocalScale({2, 0.5f, 1});
    Frame();
    ExpectRect(RectOf(panel), 100, 50, 800, 100);
    // nodes[2] is "centre", which lay 170 right of and 90 below the panel's corner. Offset and
    // size both scale: x 440, y 95, 60 × 2 = 120 wide and 20 × 0.5 = 10 high.
    ExpectRect(RectOf(*nodes[2]), 100 + 170 * 2, 50 + 90 * 0.5f, 120, 10);
}

TEST_F(UITest, GroupsMultiplyAlphaAndGateTheirButtons) {
    auto& outer = canvasNode_->AddComponent<UIGroup>();
    outer.alpha = 0.5f;
    Node& panel = Box(*canvasNode_, "panel", {0, 0, 400, 400});
    auto& inner = panel.AddComponent<UIGroup>();
    inner.alpha = 0.4f;
    int clicks = 0;
    UIButton& button = Button(panel, "button", {10, 10, 100, 40}, clicks);
    Frame();
    // The button has no group of its own, so it takes the product of those above it: 0.5 × 0.4 =
    // 0.2.
    EXPECT_FLOAT_EQ(ui_.Find(button.GetNode())->alpha, 0.2f);
    EXPECT_FLOAT_EQ(ui_.Find(panel)->alpha, 0.2f);
    EXPECT_FLOAT_EQ(ui_.Find(*canvasNode_)->alpha, 0.5f);

    inner.interactable = false;
    Click({60, 30});
    EXPECT_EQ(clicks, 0);
    // The button's own flag was never touched; the group alone makes it report itself disabled.
    EXPECT_FALSE(button.IsInteractable());
    EXPECT_EQ(button.state(), UISelectable::State::Disabled);

    inner.interactable = true;
    Frame();  // the group's flag is read by the next layout
    Click({60, 30});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button.IsInteractable());
}

// The parent group is set so that each of its flags alone would spoil the result: alpha 0 would
// zero the product, and the other two would keep the click from the button.
TEST_F(UITest, AGroupIgnoringItsParentsStartsAfresh) {
    auto& outer = canvasNode_->AddComponent<UIGroup>();
    outer.alpha = 0;
    outer.interactable = false;
    outer.blocksRaycasts = false;
    Node& popup = Box(*canvasNode_, "popup", {0, 0, 400, 400});
    auto& own = popup.AddComponent<UIGroup>();
    own.ignoreParentGroups = true;
    own.alpha = 0.8f;
    int clicks = 0;
    Button(popup, "button", {10, 10, 100, 40}, clicks);
    Frame();
    EXPECT_FLOAT_EQ(ui_.Find(popup)->alpha, 0.8f);
    Click({60, 30});
    EXPECT_EQ(clicks, 1) << "the faded, locked parent does not count";
    // Back in the chain, the popup's alpha is 0 × 0.8 = 0 and the parent's locks reach the button
    // again, so the count stays at 1.
    own.ignoreParentGroups = false;
    Frame();
    EXPECT_FLOAT_EQ(ui_.Find(popup)->alpha, 0.0f);
    Click({60, 30});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, AButtonClickFiresOnceAndOnlyForTheTopmostInteractableElement) {
    int below = 0, above = 0;
    UIButton& bottom = Button(*canvasNode_, "bottom", {100, 100, 200, 50}, below);
    Frame();
    Click({200, 125});  // its centre
    EXPECT_EQ(below, 1);
    Frame();
    EXPECT_EQ(below, 1);  // delivered once
    Click({10, 10});      // on nothing
    EXPECT_EQ(below, 1);

    bottom.interactable = false;
    Click({200, 125});
    EXPECT_EQ(below, 1);
    bottom.interactable = true;

    // A later sibling lies on top and takes the click where they overlap.
    UIButton& top = Button(*canvasNode_, "top", {150, 100, 200, 50}, above);
    Frame();
    Click({200, 125});
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 1);
    // Covered by a disabled button, it still gets nothing there.
    top.interactable = false;
    Click({200, 125});
    EXPECT_EQ(below + above, 2);
    Click({120, 125});  // uncovered part of the bottom button
    EXPECT_EQ(below, 2);

    // A fading panel on top that does not block raycasts lets clicks through.
    Destroy(top.GetNode());
    Node& overlay = Box(*canvasNode_, "overlay", {0, 0, 800, 600});
    overlay.AddComponent<UIImage>();
    auto& group = overlay.AddComponent<UIGroup>();
    // This frame carries out the destroy and lays out the overlay before the next click is routed.
    // `top` must not be used from here on.
    Frame();
    Click({200, 125});
    EXPECT_EQ(below, 2);  // the overlay image catches it
    group.blocksRaycasts = false;
    Frame();
    Click({200, 125});
    EXPECT_EQ(below, 3);

    // A higher-sorted canvas lies on top of this one.
    Node& popupNode = engine_.activeScene().CreateNode("popup");
    auto& popup = popupNode.AddComponent<UICanvas>();
    popup.screenSize = {800, 600};
    popup.sortOrder = 5;
    int popupClicks = 0;
    Button(popupNode, "ok", {150, 110, 100, 30}, popupClicks);
    Frame();
    Click({200, 125});
    EXPECT_EQ(popupClicks, 1);
    EXPECT_EQ(below, 3);
}

TEST_F(UITest, APressReleasedElsewhereIsNoClick) {
    int clicks = 0;
    UIButton& button = Button(*canvasNode_, "b", {100, 100, 100, 40}, clicks);
    // The label covers the whole button, so a pointer over the button lands on the text first and
    // the event has to travel up to the parent.
    Node& label = Box(button.GetNode(), "label", {0, 0, 100, 40});
    label.AddComponent<UIText>().text = "OK";
    Frame();
    // Press and release go into separate frames so that the Pressed state in between can be
    // observed.
    ui_.InjectPointerDown({150, 120});
    Frame();
    EXPECT_EQ(button.state(), UISelectable::State::Pressed);
    ui_.InjectPointerUp({400, 400});
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button.state(), UISelectable::State::Normal);
    ui_.InjectClick({150, 120});  // on the label: the button above it handles it
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.state(), UISelectable::State::Highlighted);  // the pointer rests on it
}

TEST_F(UITest, ToggleFlipsOnClickAndReportsChanges) {
    Node& node = Box(*canvasNode_, "toggle", {0, 0, 40, 40});
    auto& toggle = node.AddComponent<UIToggle>();
    Node& mark = Box(node, "mark", {0, 0, 40, 40});
    toggle.checkmark = &mark.AddComponent<UIImage>();
    toggle.SetIsOnWithoutNotify(false);
    std::vector<bool> changes;
    toggle.onValueChanged.Subscribe([&](bool on) { changes.push_back(on); });
    Frame();
    Click({20, 20});
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(toggle.checkmark->enabled());
    Click({20, 20});
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(toggle.checkmark->enabled());
    toggle.SetIsOn(false);  // no change, no event
    toggle.SetIsOnWithoutNotify(true);
    // Only the two clicks are recorded: setting the same value is no change, and the last call
    // changes the value silently.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(UITest, SliderValueIsClampedRoundedAndDraggable) {
    Node& node = Box(*canvasNode_, "slider", {100, 100, 200, 20});
    auto& slider = node.AddComponent<UISlider>();
    Node& fill = Box(node, "fill", {0, 0, 200, 20});
    slider.fill = &fill.AddComponent<UIImage>();
    std::vector<float> changes;
    slider.onValueChanged.Subscribe([&](float v) { changes.push_back(v); });

    slider.SetRange(10, 0);  // put in order
    EXPECT_FLOAT_EQ(slider.minValue(), 0);
    EXPECT_FLOAT_EQ(slider.maxValue(), 10);
    struct Case {
        float set, expected;
        bool whole;
    } cases[] = {{-5, 0, false},  {25, 10, false}, {3.3f, 3.3f, false},
                 {3.3f, 3, true}, {3.6f, 4, true}, {99, 10, true}};
    // The cases share one slider, and the last one leaves it in whole numbers at 10. The checks
    // and drags below rely on both.
    for (const Case& c : cases) {
        slider.SetWholeNumbers(c.whole);
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.value(), c.expected) << c.set << (c.whole ? " whole" : "");
    }
    changes.clear();
    slider.SetValue(10);  // unchanged: no event
    EXPECT_TRUE(changes.empty());
    EXPECT_FLOAT_EQ(slider.fill->fillAmount(), 1);

    Frame();
    // The press already sets the value: (150 - 100) / 200 of the range 0 to 10 is 2.5, stored as
    // 3. The move in the same frame gives 7.5, stored as 8, and each step raises its own event.
    ui_.InjectPointerDown({150, 110});  // a quarter across
    ui_.InjectPointerMove({250, 110});
    Frame();
    EXPECT_FLOAT_EQ(slider.value(), 8);
    // (900 - 100) / 200 is 4, cut to the end of the track, hence 10. The release at the same point
    // adds no further event.
    ui_.InjectPointerMove({900, 110});  // the drag keeps going outside, clamped
    ui_.InjectPointerUp({900, 110});
    Frame();
    EXPECT_FLOAT_EQ(slider.value(), 10);
    EXPECT_EQ(changes, (std::vector<float>{3, 8, 10}));  // 2.5 rounds to 3 (away from zero)
}

TEST_F(UITest, ScrollViewClampsAndClipsItsContent) {
    Node& view = Box(*canvasNode_, "view", {100, 100, 200, 100});
    view.AddComponent<UIImage>();
    auto& scroll = view.AddComponent<UIScrollView>();
    Node& content = view.CreateChild("content");
    auto& contentRect = content.AddComponent<RectTransform>();
    contentRect.SetAnchored({0, 0}, {200, 400});
    scroll.content = &contentRect;
    int clicks = 0;
    Button(content, "row", {0, 150, 200, 30}, clicks);  // starts below the view
    Frame();
    // The scroll range is the content's size less the view's: 400 - 100 = 300 down, and 200 - 200
    // = 0 across.
    EXPECT_EQ(scroll.maxScroll(), Vec2(0, 300));

    // Unscrolled, the row spans y 250 to 280 on screen, while the view ends at y 200.
    Click({150, 265});  // where the row lies, but outside the view: clipped
    EXPECT_EQ(clicks, 0);

    // One notch moves the content by 20, so three give 60; the hundred that follow would pass the
    // end and stop at 300.
    ui_.InjectScroll({150, 150}, {0, -3});  // three notches down
    Frame();
    EXPECT_EQ(scroll.scrollPosition(), Vec2(0, 60));
    ui_.InjectScroll({150, 150}, {0, -100});
    Frame();
    EXPECT_EQ(scroll.scrollPosition(), Vec2(0, 300));
    ui_.InjectScroll({150, 150}, {4, 100});  // horizontal is off
    Frame();
    EXPECT_EQ(scroll.scrollPosition(), Vec2(0, 0));

    scroll.SetScrollPosition({0, 100});
    Frame();
    // Scrolling by 100 lifts the content from y 100 to y 0, which brings the row, 150 further
    // down, into the view.
    ExpectRect(RectOf(content), 100, 0, 200, 400);
    Click({150, 165});  // the row now shows at y 150..180 on screen
    EXPECT_EQ(clicks, 1);

    // Dragging from the row scrolls the view and is no click.
    ui_.InjectPointerDown({150, 170});
    // The pointer moves up by 40, so the content follows it and the position grows from 100 to
    // 140.
    ui_.InjectPointerMove({150, 130});
    ui_.InjectPointerUp({150, 130});
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scroll.scrollPosition(), Vec2(0, 140));
    // Clamped at once, without a frame: x has no range to move in, and y cannot go below 0.
    scroll.SetScrollPosition({50, -20});
    EXPECT_EQ(scroll.scrollPosition(), Vec2(0, 0));

    // Content shorter than the view cannot scroll.
    contentRect.sizeDelta = {200, 50};
    Frame();
    EXPECT_EQ(scroll.maxScroll(), Vec2(0, 0));
}

}  // namespace
}  // namespace dinosim
