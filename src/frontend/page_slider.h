#pragma once
// A paged horizontal carousel: a scroll view whose content holds one child per page, a row of
// dots showing the current page, and an automatic advance every `autoScrollTime` seconds
// (wrapping to the first page after the last). Between drags the content eases towards the
// current page; a drag that ends settles on the nearest page.
//
// Positions are normalised: 0 shows the first page, 1 the last.

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace dinosim {

class Node;
class RectTransform;
class UIScrollView;

class PageSlider : public Component {
  public:
    Ref<UIScrollView> scrollRect;
    Ref<RectTransform> content;  // one child per page
    NodeRef dotsContainer;
    // Builds one dot under the given parent (the dots container); its UIImage is tinted.
    std::function<void(Node& parent)> dotTemplate;
    float autoScrollTime = 3;
    float snapSpeed = 8;
    bool useAutoScroll = true;
    std::string slideSoundName = "Pageslide";
    // A drag settled on another page; the name of the sound to play with it.
    Event<const std::string&> onSlideSound;

    int pageCount = 0;
    int currentIndex = 0;
    float timer = 0;
    bool isDragging = false;

    // Out-of-range pages wrap: past the last is the first, before the first the last.
    void GoToPage(int index);
    float GetNormalizedPosition(int index) const;
    float NormalizedPosition() const { return position_; }

    void OnBeginDrag();
    void OnEndDrag();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void CreateDots();
    void UpdateDots();
    void Snap(float deltaTime);
    void ReadScrollPosition();
    void WriteScrollPosition();

    float position_ = 0;
    Event<>::Id beginDragId_ = 0, endDragId_ = 0;
};

}  // namespace dinosim
