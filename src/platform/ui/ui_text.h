#pragma once
// A text label of the retained UI. Painted by the UI painter; headless it is plain data.

#include <string>

#include "platform/core/component.h"
#include "platform/math/types.h"

namespace dinosim {

class UIText : public Component {
  public:
    std::string text;
    Color color;
    float fontSize = 24;
};

}  // namespace dinosim
