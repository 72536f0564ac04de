#pragma once
// The retained UI's engine module. In stage 6 (Present, after the render system's, before the
// OnGUI pass) it, for every enabled canvas in sort order:
//   1. lays out the tree: each active node's screen rectangle from its RectTransform, alpha,
//      interactable and raycast flags from the UIGroups above it, clip from scroll views;
//   2. routes the pointer to the topmost element under it that catches the pointer (an image,
//      a raycast-target text or a selectable, in a tree that blocks raycasts), then to the
//      nearest selectable at or above it: press, drag, release (click), hover, wheel;
//   3. paints it into the GUI's background draw list, parents before children, so the
//      immediate-mode facade's widgets lie above it. Headless there is no painting.
//
// The pointer: windowed, Dear ImGui's mouse (position, left button, wheel). Headless (and for
// bots), events queued with InjectPointer*/InjectScroll, applied in order in the next pass;
// a click injected into the GuiContext (InjectClick) is offered to this UI first, using the
// GUI's own hit test, and becomes a press and release at that point if an element catches it.
//
//   engine.AddModule(std::make_unique<RenderSystem>());   // first: it starts the GUI frame
//   engine.AddModule(std::make_unique<UISystem>());
//
// Canvases register themselves when enabled with the engine's UISystem; the first pass also
// collects canvases enabled before the module was added.

#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/ref.h"
#include "platform/gui/gui_rect.h"
#include "platform/math/types.h"

namespace dinosim {

class GuiContext;
class Node;
class UICanvas;
class UISelectable;
class UIScrollView;

// One laid-out node of the last pass, in paint order.
struct UIElement {
    Node* node = nullptr;
    GuiRect rect;     // screen pixels
    GuiRect clip;     // what of it may be painted and hit
    float alpha = 1;  // product of the groups above
    bool interactable = true;
    bool blocksRaycasts = true;
    bool catchesPointer = false;  // an image, raycast text or selectable, with raycasts allowed
};

class UISystem final : public EngineModule {
  public:
    UISystem();
    ~UISystem() override;

    // The engine's UI module, or null.
    static UISystem* Find();

    void Present() override;
    // Runs one pass by hand (tools, tests without an engine frame).
    void RunPass(GuiContext* gui);

    // Queued pointer events for the next pass (screen pixels).
    void InjectPointerDown(Vec2 point) { queued_.push_back({PointerKind::Down, point, {}}); }
    void InjectPointerMove(Vec2 point) { queued_.push_back({PointerKind::Move, point, {}}); }
    void InjectPointerUp(Vec2 point) { queued_.push_back({PointerKind::Up, point, {}}); }
    void InjectClick(Vec2 point) {
        InjectPointerDown(point);
        InjectPointerUp(point);
    }
    // Wheel notches at `point`; positive y scrolls up.
    void InjectScroll(Vec2 point, Vec2 wheel) {
        queued_.push_back({PointerKind::Scroll, point, wheel});
    }

    // The last pass's layout.
    const std::vector<UIElement>& elements() const { return elements_; }
    const UIElement* Find(const Node& node) const;
    // The element that would catch the pointer at `point` (null: none).
    const UIElement* Raycast(Vec2 point) const;

    // --- called by UICanvas ---
    void Register(UICanvas& canvas);
    void Unregister(UICanvas& canvas);

  private:
    enum class PointerKind { Down, Move, Up, Scroll };
    struct PointerEvent {
        PointerKind kind;
        Vec2 point;
        Vec2 wheel;
    };
    struct Transform2D;  // screen = offset + scale × local

    void CollectExistingCanvases();
    void Layout(GuiContext* gui);
    void LayoutNode(Node& node, const GuiRect& parentLocal, const Transform2D& parentMap,
                    const UIElement& inherited, UIScrollView* parentScroll);
    void GatherPointer(GuiContext* gui);
    void Route(const PointerEvent& event);
    void UpdateHover();
    UISelectable* HandlerAt(Vec2 point, const UIElement** hit = nullptr) const;
    const UIElement* ElementOf(const UISelectable& selectable) const;
    void Release();
    void Paint(GuiContext& gui) const;

    std::vector<Ref<UICanvas>> canvases_;
    bool collected_ = false;
    std::vector<UIElement> elements_;
    std::vector<PointerEvent> queued_;
    std::vector<PointerEvent> frameEvents_;

    // Pointer state across frames.
    Vec2 pointer_{-1e9f, -1e9f};
    bool pointerKnown_ = false;
    bool mouseWasDown_ = false;
    Ref<UISelectable> pressed_;
    Ref<UISelectable> hovered_;
    Ref<UIScrollView> dragScroll_;
    Vec2 pressPoint_{0, 0};
    bool dragging_ = false;
};

}  // namespace dinosim
