/*
 * Runs the UI once per pass: lays out the canvases into a flat list of elements, turns mouse input
 * and queued events into pointer events, routes them to selectables, updates the hover and paints.
 * The list, in paint order, is the shared ground: painting walks it forwards and hit tests walk it
 * backwards. The press, drag and hover state lives on between passes, so a drag can span many of
 * them.
 */
#include "platform/ui/ui_system.h"

#include <imgui.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/gui/gui_context.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_scroll_view.h"
#include "platform/ui/ui_selectable.h"
#include "platform/ui/ui_text.h"

namespace dinosim {

namespace {
constexpr Vec2 kDefaultScreen{1280, 720};
constexpr float kDragThreshold = 5;  // pixels a press moves before it becomes a drag

GuiRect Intersect(const GuiRect& a, const GuiRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not overlap give a width or height of 0, never a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

// A scale and an offset that map a node's unscaled layout space to the screen. There is no
// rotation, so a rectangle stays a rectangle.
struct UISystem::Transform2D {
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
    Vec2 Apply(Vec2 p) const { return offset + scale * p; }
    GuiRect Apply(const GuiRect& r) const {
        const Vec2 a = Apply(r.position()), b = Apply(r.position() + r.size());
        // A negative scale swaps the corners; sorting them keeps the width and height positive.
        const Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
};

UISystem::UISystem() = default;
UISystem::~UISystem() = default;

UISystem* UISystem::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetModule<UISystem>() : nullptr;
}

void UISystem::Register(UICanvas& canvas) {
    // A canvas can arrive both from OnEnable and from CollectExistingCanvases; it must be listed
    // once or it would be laid out twice.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) {
        canvases_.emplace_back(&canvas);
    }
}

void UISystem::Unregister(UICanvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<UICanvas>& c) { return c.Get() == &canvas; });
}

// Picks up canvases that are already enabled in the active and persistent scenes, for those whose
// OnEnable found no UISystem to register with. Runs on the first pass only.
void UISystem::CollectExistingCanvases() {
    collected_ = true;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    std::vector<UICanvas*> found;
    for (Scene* scene : {&engine->activeScene(), &engine->persistentScene()}) {
        for (std::size_t i = 0; i < scene->rootCount(); ++i) {
            scene->GetRoot(i)->GetComponentsInChildren(found);
        }
    }
    for (UICanvas* canvas : found) {
        if (canvas->IsActiveAndEnabled()) Register(*canvas);
    }
}

void UISystem::Present() {
    RunPass(GuiContext::Current());
}

void UISystem::RunPass(GuiContext* gui) {
    if (!collected_) CollectExistingCanvases();
    // The layout must come first, since the hit tests below read its elements. Positions changed
    // by event handlers, such as a scroll, therefore show in the next pass, while pressed and
    // hovered tints already show in this one.
    Layout(gui);
    GatherPointer(gui);
    for (const PointerEvent& event : frameEvents_) Route(event);
    frameEvents_.clear();
    UpdateHover();
    if (gui && !gui->headless()) Paint(*gui);
}

// --- layout ---

void UISystem::Layout(GuiContext* gui) {
    elements_.clear();
    std::erase_if(canvases_, [](const Ref<UICanvas>& c) { return !c.Alive(); });
    std::stable_sort(
        canvases_.begin(), canvases_.end(),
        [](const Ref<UICanvas>& a, const Ref<UICanvas>& b) { return a->sortOrder < b->sortOrder; });
    const Vec2 guiScreen = gui ? gui->screenSize() : Vec2(0);
    for (const Ref<UICanvas>& ref : canvases_) {
        UICanvas& canvas = *ref;
        Node& node = canvas.GetNode();
        if (!canvas.IsActiveAndEnabled()) continue;
        // The outer canvas reaches this node in its own walk; laying it out here as well would
        // list its elements twice.
        if (node.parent() && node.parent()->GetComponentInParent<UICanvas>()) continue;  // nested
        Vec2 size = canvas.screenSize;
        // One axis of 0 or less rejects the whole size; the GUI's screen is tried next, then the
        // default.
        if (size.x <= 0 || size.y <= 0) size = guiScreen;
        if (size.x <= 0 || size.y <= 0) size = kDefaultScreen;
        UIElement root;
        // The node stays null here, which is how LayoutNode recognises the canvas root.
        root.clip = {0, 0, size.x, size.y};
        LayoutNode(node, root.clip, Transform2D{}, root, nullptr);
    }
}

// Lays out a node, appends its element and then recurses into its children. Rectangles are
// computed unscaled in local space, and the map carries the scales gathered on the way down. An
// inactive node drops its whole subtree.
void UISystem::LayoutNode(Node& node, const GuiRect& parentLocal, const Transform2D& parentMap,
                          const UIElement& inherited, UIScrollView* parentScroll) {
    if (!node.activeSelf()) return;
    const RectTransform* rt = node.GetComponent<RectTransform>();
    const bool isRoot = inherited.node == nullptr;
    // The canvas root takes the full screen rectangle, whatever its own RectTransform says.
    GuiRect local = (rt && rt->enabled() && !isRoot) ? rt->Compute(parentLocal) : parentLocal;
    const Vec2 pivot = (rt && !isRoot) ? rt->pivot : Vec2(0.5f);

    if (parentScroll && rt && parentScroll->content.Get() == rt) {
        // The limits are set before the position is read, because new sizes may clamp it. This can
        // fire onValueChanged during the layout.
        parentScroll->SetExtents(local.size(), parentLocal.size());
        local = local.Offset(-parentScroll->scrollPosition());
    }

    // Local scale about the pivot: screen = parentMap(pivot + s × (p − pivot)).
    const Vec2 pivotPoint = local.position() + local.size() * pivot;
    const Vec2 s{node.localScale().x, node.localScale().y};
    Transform2D map;
    map.scale = parentMap.scale * s;
    // The offset keeps the pivot point in place: a scale of 2 about 100 gives an offset of -100,
    // so 100 stays at 100 and 150 goes to 200.
    map.offset = parentMap.offset + parentMap.scale * (pivotPoint - s * pivotPoint);

    UIElement e = inherited;
    e.node = &node;
    e.rect = map.Apply(local);
    if (const UIGroup* group = node.GetComponent<UIGroup>(); group && group->enabled()) {
        // Starts afresh before this group's own values are applied below. The clip is not reset,
        // so such a group inside a scroll view is still cut to it.
        if (group->ignoreParentGroups) {
            e.alpha = 1;
            e.interactable = true;
            e.blocksRaycasts = true;
        }
        e.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        e.interactable = e.interactable && group->interactable;
        e.blocksRaycasts = e.blocksRaycasts && group->blocksRaycasts;
    }
    UISelectable* selectable = node.GetComponent<UISelectable>();
    if (selectable) selectable->groupsAllow_ = e.interactable;
    const UIImage* image = node.GetComponent<UIImage>();
    const UIText* text = node.GetComponent<UIText>();
    const bool target = (selectable && selectable->enabled()) ||
                        (image && image->enabled() && image->raycastTarget) ||
                        (text && text->enabled() && text->raycastTarget);
    e.catchesPointer = target && e.blocksRaycasts;
    // Added before its children, which puts them later in the list and so on top.
    elements_.push_back(e);

    UIElement forChildren = e;
    auto* scroll = dynamic_cast<UIScrollView*>(selectable);
    // Only the children's copy is narrowed. Nested views intersect, so an inner view cannot show
    // anything outside the outer one.
    if (scroll && scroll->enabled()) forChildren.clip = Intersect(e.clip, e.rect);
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        // The scroll view is handed down one level only, so its content is recognised only as a
        // direct child.
        LayoutNode(*node.GetChild(i), local, map, forChildren, scroll);
    }
}

const UIElement* UISystem::Find(const Node& node) const {
    for (const UIElement& e : elements_) {
        if (e.node == &node) return &e;
    }
    return nullptr;
}

const UIElement* UISystem::ElementOf(const UISelectable& selectable) const {
    return Find(selectable.GetNode());
}

// --- pointer ---

const UIElement* UISystem::Raycast(Vec2 point) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        // Tests the visible part, so an element scrolled out of its view cannot be hit there.
        if (it->catchesPointer && Intersect(it->rect, it->clip).Contains(point)) return &*it;
    }
    return nullptr;
}

UISelectable* UISystem::HandlerAt(Vec2 point, const UIElement** hit) const {
    const UIElement* e = Raycast(point);
    if (hit) *hit = e;
    if (!e) return nullptr;
    UISelectable* handler = e->node->GetComponentInParent<UISelectable>();
    // A selectable above the canvas root is not part of this UI.
    return handler && Find(handler->GetNode()) ? handler : nullptr;
}

void UISystem::GatherPointer(GuiContext* gui) {
    // A click injected into the GUI: offered to this UI first, through the GUI's hit test.
    if (gui) {
        for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
            Vec2 where;
            if (it->catchesPointer && gui->TakeClick(Intersect(it->rect, it->clip), &where)) {
                // A click becomes a press and a release at one point, so it runs through the same
                // routing as the mouse.
                frameEvents_.push_back({PointerKind::Down, where, {}});
                frameEvents_.push_back({PointerKind::Up, where, {}});
                break;
            }
        }
    }
    // Windowed: Dear ImGui's view of the mouse this frame.
    if (gui && !gui->headless() && gui->backgroundDrawList()) {
        const ImGuiIO& io = ImGui::GetIO();
        const bool known = ImGui::IsMousePosValid(&io.MousePos);
        const Vec2 at{io.MousePos.x, io.MousePos.y};
        // The move goes in ahead of the button change. A release 8 pixels from the press, both
        // seen in one frame, then counts as a drag and not as a click.
        if (known && (at != pointer_ || !pointerKnown_)) {
            frameEvents_.push_back({PointerKind::Move, at, {}});
        }
        const bool down = io.MouseDown[0];
        // Only a change of the button makes an event; holding it down adds none.
        if (down != mouseWasDown_) {
            frameEvents_.push_back({down ? PointerKind::Down : PointerKind::Up, at, {}});
            mouseWasDown_ = down;
        }
        if (io.MouseWheel != 0 || io.MouseWheelH != 0) {
            frameEvents_.push_back({PointerKind::Scroll, at, {io.MouseWheelH, io.MouseWheel}});
        }
    }
    // Emptied before routing starts, so an event queued by a handler waits for the next pass and
    // does not disturb the loop over frameEvents_.
    frameEvents_.insert(frameEvents_.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

void UISystem::Route(const PointerEvent& event) {
    // Taken before pointer_ is overwritten. The first event has no earlier point, so its delta is
    // zero.
    const Vec2 delta = pointerKnown_ ? event.point - pointer_ : Vec2(0);
    pointer_ = event.point;
    pointerKnown_ = true;
    switch (event.kind) {
        case PointerKind::Down: {
            // Ends a press whose release never came, so that its pressed flag and drag do not
            // linger.
            Release();
            UISelectable* handler = HandlerAt(event.point);
            if (!handler || !handler->IsInteractable()) return;
            pressed_ = handler;
            handler->pressed_ = true;
            pressPoint_ = event.point;
            dragging_ = false;
            // A slider keeps the drag for itself; for a button, the drag goes to the scroll view
            // around it.
            dragScroll_ = handler->DragsItself()
                              ? nullptr
                              : handler->GetNode().GetComponentInParent<UIScrollView>();
            if (const UIElement* e = ElementOf(*handler))
                handler->OnPointerDown(event.point, e->rect);
            return;
        }
        case PointerKind::Move: {
            UISelectable* held = pressed_.Get();
            if (!held) return;
            // The distance is measured from the press point, not added up: moves to (3, 0) and
            // then (3, 4) reach exactly 5 and start the drag.
            if (!dragging_ && glm::length(event.point - pressPoint_) < kDragThreshold) return;
            // May be null, for a button outside any scroll view: the drag then moves nothing but
            // still cancels the click.
            UISelectable* target = held->DragsItself() ? held : dragScroll_.Get();
            if (!dragging_) {
                dragging_ = true;
                if (!held->DragsItself()) held->pressed_ = false;  // no click after a drag
                if (UIScrollView* scroll = dragScroll_.Get(); scroll && target == scroll)
                    scroll->BeginDrag();
            }
            if (target && target->IsInteractable()) {
                if (const UIElement* e = ElementOf(*target))
                    target->OnDrag(event.point, delta, e->rect);
            }
            return;
        }
        case PointerKind::Up: {
            UISelectable* held = pressed_.Get();
            // Decided before Release, which clears the state it reads. The pointer must still be
            // over the same handler, so sliding off a button cancels the click.
            const bool click =
                held && !dragging_ && held->IsInteractable() && HandlerAt(event.point) == held;
            Release();
            if (click) held->OnClick();
            return;
        }
        case PointerKind::Scroll: {
            const UIElement* hit = nullptr;
            // Only the hit element matters here: the wheel looks for a scroll view at or above it,
            // so it also scrolls over a button inside the view.
            HandlerAt(event.point, &hit);
            if (!hit) return;
            UIScrollView* view = hit->node->GetComponentInParent<UIScrollView>();
            if (view && view->IsInteractable() && Find(view->GetNode()))
                view->OnScroll(event.wheel);
            return;
        }
    }
}

void UISystem::Release() {
    if (UISelectable* held = pressed_.Get()) held->pressed_ = false;
    // A press that never became a drag fires no onEndDrag, so begin and end stay paired.
    if (UIScrollView* scroll = dragScroll_.Get(); scroll && scroll->dragging()) scroll->EndDrag();
    pressed_.Reset();
    dragScroll_.Reset();
    dragging_ = false;
}

void UISystem::UpdateHover() {
    // Tested again in every pass, since elements can move under a resting pointer.
    UISelectable* now = pointerKnown_ ? HandlerAt(pointer_) : nullptr;
    UISelectable* before = hovered_.Get();
    if (before == now) return;
    if (before) before->hovered_ = false;
    if (now) now->hovered_ = true;
    hovered_ = now;
}

}  // namespace dinosim
