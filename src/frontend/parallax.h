#pragma once
// Parallax followers for scrolled menus: background and foreground layers that move by a
// fraction of a scroll view's horizontal movement, after animation every frame. Every layer is
// optional; a missing scroll view leaves the layers where they are.
//
// Parallax2Layes follows the scroll view's content: each layer sits at its start position plus
// the content's horizontal position (its anchored x minus the scroll offset) times its speed.
//
// Parallax3Layer follows where its own rectangle sits in the scroll view: x is the horizontal
// centre of its rectangle on screen, measured from the scroll view's pivot, as of the last UI
// layout; each layer sits at its start position plus (x × its speed, 0).

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"

namespace dinosim {

class RectTransform;
class UIScrollView;

class Parallax2Layes : public Component {
  public:
    Ref<UIScrollView> scrollRect;
    Ref<RectTransform> bgLayer;
    Ref<RectTransform> uiLayer;
    float bgSpeed = 0.2f;
    float uiSpeed = 0.05f;
    Vec2 bgInitialPos{0, 0};
    Vec2 uiInitialPos{0, 0};

    void Start() override;
    void LateUpdate() override;
};

class Parallax3Layer : public Component {
  public:
    Ref<UIScrollView> scrollRect;
    Ref<RectTransform> bgLayer;
    Ref<RectTransform> dinoLayer;
    Ref<RectTransform> uiLayer;
    float bgSpeed = 0.05f;
    float dinoSpeed = 0.03f;
    float uiSpeed = 0.01f;
    Ref<RectTransform> myTransform;
    Vec2 bgStart{0, 0};
    Vec2 dinoStart{0, 0};
    Vec2 uiStart{0, 0};

    void Start() override;
    void LateUpdate() override;
};

}  // namespace dinosim
