#pragma once
// An image of the retained UI: a colour, an optional texture and a fill amount (0..1) for
// radial or horizontal fills such as countdown rings. Painted by the UI painter; headless it
// is plain data that game code and tests read. With `raycastTarget` it catches the pointer
// (and so blocks what lies under it).

#include <memory>

#include "platform/core/component.h"
#include "platform/math/types.h"

namespace dinosim {

class Texture2D;

class UIImage : public Component {
  public:
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };

    Color color{1, 1, 1, 1};
    std::shared_ptr<const Texture2D> texture;
    FillMethod fillMethod = FillMethod::None;
    bool raycastTarget = true;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }

  private:
    float fillAmount_ = 1;
};

}  // namespace dinosim
