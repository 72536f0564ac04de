#pragma once
// The small two-legged jumpers (Troo, Dilo, Rap, Ovi, Galli, Comp): one pattern, each species
// with its own prefix, voices, footsteps, codes, pushes and jump. Every physics step: status,
// drive, walker support (which also tells the controller whether the feet are down and keeps
// the last ground heading to carry through a jump), the state mapping to pushes, jumps, sounds
// and attack windows, then head steering. After animation: the head, neck, tail, hips and jaw
// are turned by the steering angles and the feet find the ground.
//
// A jump: the take-off state pushes up once past 40 % of its clip (before that the creature is
// marked as jumping) and carries it along its ground heading; the air states carry it on; a jump
// attack stops any fall, so the pounce hangs in the air; the landing states kill the vertical
// speed.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "creature/creature.h"

namespace dinosim {

class Jumper : public Creature {
  public:
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionStay(const Collision& collision) override;

    // Plays a named sound at its fifteenth of the cycle (once per cycle).
    void PlaySound(std::string_view name, int time);

    // What tells one species of the family from another.
    struct Traits {
        std::string prefix;      // "Troo": the model node's name and the state prefix
        std::string stepClip;    // footstep on dry ground
        std::string landClip;    // body falling on land
        std::string splashClip;  // footstep on the water surface, body falling into water
        ActionCodes codes{1, 2, 3, 4, 5, 6, 7, 0};
        float walk = 32, run = 160, back = 32, strafe = 16;
        float jumpImpulse = 3;                     // vertical velocity change at take-off
        bool impulseScalesWithMultiplier = false;  // × jumpMultiplier
        float carryRun = 160;    // take-off while running, in the air, landing from a run
        float carryWalk = 32;    // take-off while walking
        bool attacks = true;     // has the run and stand attacks
        bool jumpAttack = true;  // has the attack in the air
    };

    // The full state names ("Troo|Walk") this family tests for a species with these traits, in
    // the order of the state mapping.
    static std::vector<std::string> StateNamesFor(const Traits& traits);
    // The clip names a species with these traits looks up.
    static std::vector<std::string> ClipNamesFor(const Traits& traits);
    // The bones the family looks up (besides the head, which is the creature's own link).
    static const std::vector<std::string>& BoneNames();

    // The last horizontal heading on the ground (unit length), carried through a jump.
    Vec3 dir{0, 0, 1};

  protected:
    explicit Jumper(const Traits& traits);

  private:
    struct States;
    struct Clips;
    struct Bones;
    void Support();
    void MapState();
    // Full run push with the body leaning into the turn.
    void RunPush(const Vec3& fwd);
    float JumpImpulse() const;

    Traits traits_;
    std::shared_ptr<const States> states_;
    std::shared_ptr<Clips> clips_;
    std::shared_ptr<Bones> bones_;
};

class Troo final : public Jumper {
  public:
    Troo();
    static const Traits& SpeciesTraits();
    static const std::vector<std::string>& StateNames();
};
class Dilo final : public Jumper {
  public:
    Dilo();
    static const Traits& SpeciesTraits();
    static const std::vector<std::string>& StateNames();
};
class Rap final : public Jumper {
  public:
    Rap();
    static const Traits& SpeciesTraits();
    static const std::vector<std::string>& StateNames();
};
class Ovi final : public Jumper {
  public:
    Ovi();
    static const Traits& SpeciesTraits();
    static const std::vector<std::string>& StateNames();
};
class Galli final : public Jumper {
  public:
    Galli();
    static const Traits& SpeciesTraits();
    static const std::vector<std::string>& StateNames();
};
class Comp final : public Jumper {
  public:
    Comp();
    static const Traits& SpeciesTraits();
    static const std::vector<std::string>& StateNames();
};

}  // namespace dinosim
