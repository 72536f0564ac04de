#pragma once
// The aquatic species: the marine reptiles and fish (Mosa, Plesio, Leed, Heli, Xena, Dunk,
// Ichthy, Oncho, Anom, Arche) and the reversible shelled swimmers (Ammo, Came). Every physics
// step: status, drive, the swimmer's support (in the water it swims along its push bone, at the
// surface and in a leap gravity pulls it back, stranded it is held on the ground and flops), the
// state mapping to sounds, attack windows and the flop, the swimming sound, then head steering.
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

#include "creature/creature.h"

namespace dinosim {

class Swimmer : public Creature {
  public:
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionStay(const Collision& collision) override;

    // Plays a named sound at its fifteenth of the cycle (once per cycle).
    void PlaySound(std::string_view name, int time);

    // The states the family tests, without the species prefix ("SwimAtk", "Die-", …).
    static const std::vector<std::string>& StateNames();

    // The bone whose forward axis a species swims along.
    enum class PushBone { Neck0, Root, Head };

    // What tells one species of the family from another.
    struct Traits {
        std::string prefix;  // "Mosa": the model node's name and the state prefix
        PushBone pushBone = PushBone::Neck0;
        std::string stepClip;    // the body slapping dry ground
        std::string splashClip;  // at the water surface
        ActionCodes codes{1, 2, 0, 0, 3, 0, 0, 0};
        // Pushes by "Move": −1 back, 1 forward, ±10 sideways, any other non-zero value fast.
        float back = 40, forward = 40, side = 20, fast = 150;
        float stranded = 0;          // the flop push ashore; 0: no flopping state
        bool reversible = false;     // the AI turns the body about to hunt and feed
        float maxX = 30, maxY = 20;  // spine yaw and pitch at full steering
        // A species sleeps (lying-down and sleeping states) when its sleep code is not 0.
    };
    // Full state names ("Mosa|SwimAtk") a species with these traits tests.
    static std::vector<std::string> StateNamesOf(const Traits& traits);

  protected:
    explicit Swimmer(Traits traits);

  private:
    struct States;
    struct Clips;
    struct Bones;
    void Support();
    void SwimPush(int move);
    void MapState();
    const AudioClipPtr& Voice(int index) const;

    Traits traits_;
    std::shared_ptr<const States> states_;
    std::shared_ptr<Clips> clips_;
    std::shared_ptr<Bones> bones_;
};

class Mosa final : public Swimmer {
  public:
    Mosa();
    static const std::vector<std::string>& StateNames();
};
// As Mosa.
class Plesio final : public Swimmer {
  public:
    Plesio();
    static const std::vector<std::string>& StateNames();
};
// Swims along its Root bone.
class Leed final : public Swimmer {
  public:
    Leed();
    static const std::vector<std::string>& StateNames();
};
// As Leed.
class Heli final : public Swimmer {
  public:
    Heli();
    static const std::vector<std::string>& StateNames();
};
// As Leed.
class Xena final : public Swimmer {
  public:
    Xena();
    static const std::vector<std::string>& StateNames();
};
// Swims along its head bone.
class Dunk final : public Swimmer {
  public:
    Dunk();
    static const std::vector<std::string>& StateNames();
};
class Ichthy final : public Swimmer {
  public:
    Ichthy();
    static const std::vector<std::string>& StateNames();
};
// As Ichthy.
class Oncho final : public Swimmer {
  public:
    Oncho();
    static const std::vector<std::string>& StateNames();
};
class Anom final : public Swimmer {
  public:
    Anom();
    static const std::vector<std::string>& StateNames();
};
// A turtle that sleeps.
class Arche final : public Swimmer {
  public:
    Arche();
    static const std::vector<std::string>& StateNames();
};
// Shelled and reversible.
class Ammo final : public Swimmer {
  public:
    Ammo();
    static const std::vector<std::string>& StateNames();
};
// As Ammo.
class Came final : public Swimmer {
  public:
    Came();
    static const std::vector<std::string>& StateNames();
};

}  // namespace dinosim
