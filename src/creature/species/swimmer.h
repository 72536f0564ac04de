#pragma once
// The aquatic species: the marine reptiles and fish (Mosa, Plesio, Leed, Heli, Xena, Dunk,
// Ichthy, Oncho, Anom, Arche) and the reversible shelled swimmers (Ammo, Came). Every physics
// step: status, drive, the swimmer's support (in the water it swims along its push bone, at the
// surface and in a leap gravity pulls it back, stranded on land or in the shallows it is held on
// the ground and flops), the family's behaviour table (assets/controllers/swimmer.json: sounds,
// attack windows and the flop), the swimming sound, then head steering. The swimming pushes are
// the species data's.
// After animation: the body is tilted by pitch and roll (and turned about by `reverse` for the
// shelled swimmers), the spine, neck and head follow the steering angles, the tail swings against
// the turn. Swimmers have no legs to place.
//
// Rig contract (as our rigs in content/skeleton are built): every bone keeps the model's axes (+Z
// forward, +Y up, +X right). Bones: `Root` (the model node's first child), `Spine0`…, `Neck0`…,
// `Tail0`… as the model has them; the head bone is `Creature::Head`. Each species swims along
// the forward axis of its push bone (`Neck0`, `Root` or the head), sideways along the head's
// right axis.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "creature/species/table_species.h"

namespace dinosim {

class Swimmer : public TableSpecies {
  public:
    static constexpr const char* kFamily = "swimmer";

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // The bone whose forward axis a species swims along.
    enum class PushBone { Neck0, Root, Head };
    // What tells one species of the family from another besides its data.
    struct Traits {
        PushBone pushBone = PushBone::Neck0;
        ActionCodes codes{1, 2, 0, 0, 3, 0, 0, 0};
        bool reversible = false;     // the AI turns the body about to hunt and feed
        float maxX = 30, maxY = 20;  // spine yaw and pitch at full steering
    };

  protected:
    Swimmer(std::string_view species, const Traits& traits);

  private:
    struct Bones;
    void Support();
    void SwimPush(int move);
    // The wash of a body swimming at the surface; under water it is silent and the frame stays
    // free for the state's own sounds.
    void PlaySwimWash();

    Traits traits_;
    std::shared_ptr<Bones> bones_;
    AudioClipPtr waterflush_;
};

class Mosa final : public Swimmer {
  public:
    Mosa();
};
// As Mosa.
class Plesio final : public Swimmer {
  public:
    Plesio();
};
// Swims along its Root bone.
class Leed final : public Swimmer {
  public:
    Leed();
};
// As Leed.
class Heli final : public Swimmer {
  public:
    Heli();
};
// As Leed.
class Xena final : public Swimmer {
  public:
    Xena();
};
// Swims along its head bone.
class Dunk final : public Swimmer {
  public:
    Dunk();
};
class Ichthy final : public Swimmer {
  public:
    Ichthy();
};
// As Ichthy.
class Oncho final : public Swimmer {
  public:
    Oncho();
};
class Anom final : public Swimmer {
  public:
    Anom();
};
// A turtle that sleeps.
class Arche final : public Swimmer {
  public:
    Arche();
};
// Shelled and reversible.
class Ammo final : public Swimmer {
  public:
    Ammo();
};
// As Ammo.
class Came final : public Swimmer {
  public:
    Came();
};

}  // namespace dinosim
