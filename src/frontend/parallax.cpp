/*
 * Shifts layers in proportion to a horizontal distance taken from a scroll view. Start records
 * where each layer rests, and LateUpdate places it from that rest position, not from its last one,
 * so no error builds up over frames. Start must therefore run before the first LateUpdate, and a
 * layer moved by other code is put back on the next frame.
 */
#include "frontend/parallax.h"

#include "platform/core/node.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_scroll_view.h"
#include "platform/ui/ui_system.h"

namespace dinosim {

namespace {

Vec2 StartOf(const Ref<RectTransform>& layer) {
    const RectTransform* rect = layer.Get();
    return rect ? rect->anchoredPosition : Vec2(0);
}

void Place(const Ref<RectTransform>& layer, Vec2 start, float x, float speed) {
    if (RectTransform* rect = layer.Get()) rect->anchoredPosition = {start.x + x * speed, start.y};
}

}  // namespace

void Parallax2Layes::Start() {
    bgInitialPos = StartOf(bgLayer);
    uiInitialPos = StartOf(uiLayer);
}

void Parallax2Layes::LateUpdate() {
    const UIScrollView* scroll = scrollRect.Get();
    if (!scroll) return;
    const RectTransform* content = scroll->content.Get();
    // Content anchored at 0 and scrolled by 300 gives x = -300; a speed of 0.2 then shifts the
    // layer by -60.
    const float x = (content ? content->anchoredPosition.x : 0) - scroll->scrollPosition().x;
    Place(bgLayer, bgInitialPos, x, bgSpeed);
    Place(uiLayer, uiInitialPos, x, uiSpeed);
}

void Parallax3Layer::Start() {
    if (!myTransform) myTransform = GetNode().GetComponent<RectTransform>();
    bgStart = StartOf(bgLayer);
    dinoStart = StartOf(dinoLayer);
    uiStart = StartOf(uiLayer);
}

void Parallax3Layer::LateUpdate() {
    const UIScrollView* scroll = scrollRect.Get();
    const UISystem* ui = UISystem::Find();
    if (!scroll || !ui) return;
    const UIElement* own = ui->Find(GetNode());
    const UIElement* viewport = ui->Find(scroll->GetNode());
    if (!own || !viewport) return;  // not laid out yet
    const RectTransform* viewportRect = scroll->GetNode().GetComponent<RectTransform>();
    const float pivotX = viewportRect ? viewportRect->pivot.x : 0.5f;
    const float centre = own->rect.x + own->rect.width * 0.5f;
    // With a centre at 700 and a viewport at 100, 800 wide with pivot 0.5, x is 700 - 500 = 200.
    const float x = centre - (viewport->rect.x + viewport->rect.width * pivotX);
    Place(bgLayer, bgStart, x, bgSpeed);
    Place(dinoLayer, dinoStart, x, dinoSpeed);
    Place(uiLayer, uiStart, x, uiSpeed);
}

}  // namespace dinosim
