#pragma once
// A text label of the retained UI, wrapped inside its rectangle and centred vertically.
// Painted by the UI painter; headless it is plain data. Labels do not catch the pointer unless
// `raycastTarget` is set, so text on a button never steals the button's clicks.

#include <string>

#include "platform/core/component.h"
#include "platform/math/types.h"

namespace dinosim {

class UIText : public Component {
  public:
    enum class Alignment { Left, Center, Right };

    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 24;
    Alignment alignment = Alignment::Left;
    bool raycastTarget = false;
};

}  // namespace dinosim
