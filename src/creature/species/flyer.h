#pragma once
// The flyers (Quet, Ptera, Dimo): winged creatures that walk, run, take off, fly, glide, hover
// and fall. Every physics step: status, drive, the flyer's support (flight holds itself up, a
// grounded or swimming flyer is held at its goal height, a dead one falls), the state mapping to
// pushes, sounds and attack windows, the wind loop, then head steering. After animation: the body
// is tilted by pitch and roll, the neck and head turned by the steering angles, the tail swung
// against the turn, and feet and wing hands find the ground.
//
// Rig contract (as our rigs in content/skeleton are built): every bone keeps the model's axes (+Z
// forward, +Y up), so the flight heads along the `Root` bone's +Z, which carries the body tilt.
// Bones: `Root` (the model node's first child), `Neck0`…, `Tail0`…, the legs `Right_Hips`/
// `Right_Leg`/`Right_Foot0` and the wing arms `Right_Arm0`/`Right_Arm1`/`Right_Hand` (and
// Left_); the head bone is `Creature::Head`. Audio sources: 0 voice, 1 effects, 2 the wind loop.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "creature/creature.h"

namespace dinosim {

class Flyer : public Creature {
  public:
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionStay(const Collision& collision) override;

    // Plays a named sound at its fifteenth of the cycle (once per cycle).
    void PlaySound(std::string_view name, int time);

    // The states the family tests, without the species prefix ("Flight", "Walk-", …).
    static const std::vector<std::string>& StateNames();

    // What tells one species of the family from another.
    struct Traits {
        std::string prefix;      // "Quet": the model node's name and the state prefix
        std::string stepClip;    // footstep on dry ground (also the body landing on death)
        std::string splashClip;  // footstep or fall at the water surface
        ActionCodes codes{1, 2, 3, 0, 4, 5, 6, 0};
        float walk = 20, run = 100, back = 10, strafe = 16;
        bool groundSteps = true;  // false: no backward or sideways steps on the ground
        float takeoff = 50;
        float flight = 200, flightPitch = 100;  // flight push: flight + flightPitch × |"Pitch"|
        float hover = 100;                      // hover pushes: climb per "Pitch", and each way
        float maxX = 32;                        // spine yaw at full turn error
    };
    // Full state names ("Quet|Flight") a species with these traits tests.
    static std::vector<std::string> StateNamesOf(const Traits& traits);

  protected:
    explicit Flyer(Traits traits);

  private:
    struct States;
    struct Clips;
    struct Bones;
    void Support();
    void MapState();
    void Fly(float pitchInput);
    void Hover(int move, float pitchInput);
    void UpdateWind();

    Traits traits_;
    std::shared_ptr<const States> states_;
    std::shared_ptr<Clips> clips_;
    std::shared_ptr<Bones> bones_;
    bool windStarted_ = false;
};

class Quet final : public Flyer {
  public:
    Quet();
    static const std::vector<std::string>& StateNames();
};
// As Quet, without backward and sideways steps on the ground.
class Ptera final : public Flyer {
  public:
    Ptera();
    static const std::vector<std::string>& StateNames();
};
// As Quet, with smaller pushes.
class Dimo final : public Flyer {
  public:
    Dimo();
    static const std::vector<std::string>& StateNames();
};

}  // namespace dinosim
