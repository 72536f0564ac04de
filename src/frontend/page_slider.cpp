/*
 * Keeps a current page index and a normalised position in step with a scroll view. While a drag
 * lasts, the position is read from the view each frame; otherwise it is eased towards the current
 * page and written back. Changing page only sets the index and recolours the dots, and Snap does
 * the moving over the following frames. Start has to run first, as it counts the pages once and
 * subscribes to the drag events.
 */
#include "frontend/page_slider.h"

#include <algorithm>

#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/math/rounding.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_scroll_view.h"

namespace dinosim {

namespace {

constexpr Color kCurrentDot{1, 1, 1, 1};
constexpr Color kOtherDot{0.5f, 0.5f, 0.5f, 1};

// Children still alive (a destroyed one lingers until the end of the frame).
std::vector<Node*> LiveChildren(const Node& parent) {
    std::vector<Node*> children;
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        Node* child = parent.GetChild(i);
        if (!child->destroyPending()) children.push_back(child);
    }
    return children;
}

}  // namespace

void PageSlider::Start() {
    pageCount = content ? static_cast<int>(LiveChildren(content->GetNode()).size()) : 0;
    currentIndex = 0;
    position_ = 0;
    WriteScrollPosition();
    CreateDots();
    UpdateDots();
    timer = autoScrollTime;
    if (UIScrollView* scroll = scrollRect.Get()) {
        beginDragId_ = scroll->onBeginDrag.Subscribe([this] { OnBeginDrag(); });
        endDragId_ = scroll->onEndDrag.Subscribe([this] { OnEndDrag(); });
    }
}

void PageSlider::OnDestroy() {
    if (UIScrollView* scroll = scrollRect.Get()) {
        scroll->onBeginDrag.Unsubscribe(beginDragId_);
        scroll->onEndDrag.Unsubscribe(endDragId_);
    }
}

void PageSlider::CreateDots() {
    Node* container = dotsContainer.Get();
    if (!container) return;
    // Destroyed dots stay in the child list until the frame ends; UpdateDots skips them too, so
    // dot i still stands for page i.
    for (Node* old : LiveChildren(*container)) old->Destroy();
    if (!dotTemplate) return;
    for (int i = 0; i < pageCount; ++i) dotTemplate(*container);
}

void PageSlider::UpdateDots() {
    Node* container = dotsContainer.Get();
    if (!container) return;
    const std::vector<Node*> dots = LiveChildren(*container);
    for (std::size_t i = 0; i < dots.size(); ++i) {
        if (UIImage* image = dots[i]->GetComponent<UIImage>())
            image->color = static_cast<int>(i) == currentIndex ? kCurrentDot : kOtherDot;
    }
}

void PageSlider::Update() {
    const float dt = Time::deltaTime();
    // Returning here also pauses the countdown and keeps Snap from pulling against the finger.
    if (isDragging) {
        ReadScrollPosition();
        return;
    }
    if (useAutoScroll) {
        timer -= dt;
        if (timer <= 0) {
            GoToPage(currentIndex + 1);
            timer = autoScrollTime;
        }
    }
    Snap(dt);
}

void PageSlider::Snap(float deltaTime) {
    const float target = GetNormalizedPosition(currentIndex);
    // Covers a share of the remaining gap: at speed 8, a 0.05 s frame closes 40% of it. The upper
    // clamp stops frames longer than 0.125 s from overshooting.
    position_ += (target - position_) * std::clamp(deltaTime * snapSpeed, 0.0f, 1.0f);
    WriteScrollPosition();
}

void PageSlider::GoToPage(int index) {
    if (index >= pageCount) index = 0;
    if (index < 0) index = pageCount - 1;
    // With no pages the wrap above turns -1 into -1 again, so the index is held at 0.
    currentIndex = std::max(index, 0);
    UpdateDots();
}

float PageSlider::GetNormalizedPosition(int index) const {
    if (pageCount < 2) return 0;
    return static_cast<float>(index) / static_cast<float>(pageCount - 1);
}

void PageSlider::OnBeginDrag() {
    isDragging = true;
}

void PageSlider::OnEndDrag() {
    isDragging = false;
    ReadScrollPosition();
    const int last = std::max(pageCount - 1, 0);
    // With four pages, position 0.45 gives 1.35 and settles on page 1. The clamp covers content
    // dragged past either end.
    const int nearest = std::clamp(RoundToInt(position_ * static_cast<float>(last)), 0, last);
    if (nearest != currentIndex) onSlideSound.Invoke(slideSoundName);
    currentIndex = nearest;
    timer = autoScrollTime;
    UpdateDots();
}

void PageSlider::ReadScrollPosition() {
    const UIScrollView* scroll = scrollRect.Get();
    // Content that cannot scroll has no range to divide by, so the last position stands.
    if (!scroll || scroll->maxScroll().x <= 0) return;
    position_ = scroll->scrollPosition().x / scroll->maxScroll().x;
}

void PageSlider::WriteScrollPosition() {
    UIScrollView* scroll = scrollRect.Get();
    if (!scroll) return;
    const Vec2 now = scroll->scrollPosition();
    scroll->SetScrollPosition({position_ * scroll->maxScroll().x, now.y});
}

}  // namespace dinosim
