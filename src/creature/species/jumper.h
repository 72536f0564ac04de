#pragma once
// The small two-legged jumpers (Troo, Dilo, Rap, Ovi, Galli, Comp). What each animation state
// does is the family's behaviour table (assets/controllers/small_biped.json); this code adds
// the jump itself and the walkers' support (which also tells the controller whether the feet
// are down and keeps the last ground heading to carry through a jump); the posing after
// animation is the bipeds' (biped.h).
//
// A jump: the take-off state pushes up once past 40 % of its clip (before that the creature is
// marked as jumping) and carries it along its ground heading; the air states carry it on; a jump
// attack stops any fall, so the pounce hangs in the air; the landing states kill the vertical
// speed. The impulse and the carry are the species data's.

#include <memory>
#include <string>
#include <vector>

#include "creature/species/biped.h"

namespace dinosim {

class Jumper : public Biped {
  public:
    static constexpr const char* kFamily = "small_biped";

    void FixedUpdate() override;

    // The bones the family looks up (besides the head, which is the creature's own link).
    static const std::vector<std::string>& BoneNames();

    // The last horizontal heading on the ground (unit length), carried through a jump.
    Vec3 dir{0, 0, 1};

  protected:
    Jumper(std::string_view species, const ActionCodes& codes);
    void RunAction(int action, float t) override;

  private:
    void Support();
    float JumpImpulse() const;

    ActionCodes codes_;
    int jumpAttackHash_;
};

class Troo final : public Jumper {
  public:
    Troo();
};
class Dilo final : public Jumper {
  public:
    Dilo();
};
class Rap final : public Jumper {
  public:
    Rap();
};
class Ovi final : public Jumper {
  public:
    Ovi();
};
class Galli final : public Jumper {
  public:
    Galli();
};
class Comp final : public Jumper {
  public:
    Comp();
};

}  // namespace dinosim
