#pragma once
// Chooses which creature of the parade the follow camera follows: the first one at start, then
// X and Y step to the previous and next creature of the manager's registry.

#include "platform/core/component.h"

namespace dinosim {

class ParadeFollow final : public Component {
  public:
    void Start() override;
    void Update() override;

  private:
    void Follow(int index);
    int index_ = 0;
};

}  // namespace dinosim
