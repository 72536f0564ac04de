#pragma once
// The large two-legged species: the carnivores Carn, Rex, Spino, Bary (controller family
// large_biped) and the dome-headed Pachy (its own family, pachy, with a smaller state set).
// What each animation state does (pushes, sounds, attack windows) is the family's behaviour
// table (assets/controllers/<family>.json); this code adds the walkers' support; the posing
// after animation is the bipeds' (biped.h).

#include <string>
#include <vector>

#include "creature/species/biped.h"

namespace dinosim {

class LargeBiped : public Biped {
  public:
    static constexpr const char* kFamily = "large_biped";

    void FixedUpdate() override;

    // The bones the family looks up (besides the head, which is the creature's own link).
    static const std::vector<std::string>& BoneNames();

  protected:
    LargeBiped(std::string_view family, std::string_view species, const ActionCodes& codes);

  private:
    ActionCodes codes_;
};

class Carn final : public LargeBiped {
  public:
    Carn();
};
class Rex final : public LargeBiped {
  public:
    Rex();
};
class Spino final : public LargeBiped {
  public:
    Spino();
};
class Bary final : public LargeBiped {
  public:
    Bary();
};
class Pachy final : public LargeBiped {
  public:
    static constexpr const char* kFamily = "pachy";
    Pachy();
};

}  // namespace dinosim
