#pragma once
// The large two-legged carnivores (Carn, Rex, Spino, Bary): one pattern, each species with its
// own prefix, voice clips and footstep. Every physics step: status, drive, walker support, the
// state mapping to pushes, sounds and attack windows, then head steering. After animation: the
// head, neck, tail, hips and jaw are turned by the steering angles and the feet find the ground.

#include <string>
#include <vector>

#include "creature/creature.h"

namespace dinosim {

class LargeBiped : public Creature {
  public:
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionStay(const Collision& collision) override;

    // Plays a named sound at its fifteenth of the cycle (once per cycle).
    void PlaySound(std::string_view name, int time);

    // Every state name the state mapping tests, with `prefix` ("Carn|Walk"…).
    static std::vector<std::string> StateNamesFor(const std::string& prefix);

  protected:
    // What tells one species of the family from another.
    struct Traits {
        std::string prefix;    // "Carn": the model node's name and the state prefix
        std::string stepClip;  // footstep on dry ground
        std::string landClip;  // body falling on land
        std::string splashClip;
        ActionCodes codes{1, 2, 3, 4, 5, 6, 7, 0};
        float walk = 50, run = 128, back = 50, strafe = 25;
    };
    explicit LargeBiped(Traits traits);

  private:
    struct States;
    struct Clips;
    struct Bones;
    void MapState();

    Traits traits_;
    std::shared_ptr<const States> states_;
    std::shared_ptr<Clips> clips_;
    std::shared_ptr<Bones> bones_;
};

class Carn final : public LargeBiped {
  public:
    Carn();
    static const std::vector<std::string>& StateNames();
};
class Rex final : public LargeBiped {
  public:
    Rex();
    static const std::vector<std::string>& StateNames();
};
class Spino final : public LargeBiped {
  public:
    Spino();
    static const std::vector<std::string>& StateNames();
};
class Bary final : public LargeBiped {
  public:
    Bary();
    static const std::vector<std::string>& StateNames();
};

}  // namespace dinosim
