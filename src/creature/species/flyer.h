#pragma once
// The flyers (Quet, Ptera, Dimo): winged creatures that walk, run, take off, fly, glide, hover
// and fall. Every physics step: status, a body that touched the ground in the last step counts
// as on it, drive, the flyer's support (flight holds itself up, a grounded or swimming flyer is
// held at its goal height, a dead one falls), the family's behaviour table
// (assets/controllers/flyer.json) with flight and hovering as this code's own actions, the wind
// loop, then head steering. After animation: the body is tilted by pitch and roll, the neck and
// head turned by the steering angles, the tail swung against the turn, and feet and wing hands
// find the ground.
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

#include "creature/species/table_species.h"

namespace dinosim {

class Flyer : public TableSpecies {
  public:
    static constexpr const char* kFamily = "flyer";
    // The hover pushes: climb per "Pitch", and each way.
    static constexpr float kHover = 100;
    // How far above its standing height a flyer that is not flying drops back to the ground
    // rather than taking to the air.
    static constexpr float kSettleDrop = 2;

    void Start() override;
    void FixedUpdate() override;
    // Contacts with the ground (static surfaces facing up) tell the next step the body is on it.
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;
    void LateUpdate() override;

  protected:
    Flyer(std::string_view species, float maxX);
    void RunAction(int action, float t) override;

  private:
    struct Bones;
    // A static surface facing up at least this much (its normal's height) is ground to stand on.
    static constexpr float kGroundNormalY = 0.5f;
    // A body still rising faster than this (m/s) is leaving the ground, not coming down on it.
    static constexpr float kTouchDownRise = 0.5f;

    void NoteGroundContact(const Collision& collision);
    // A body that came down onto the ground stands on it, however high its posture holds the
    // root: nose down in a dive its beak and neck hold the root more than its size above the
    // ground, which the height rule alone never reads as grounded.
    void TouchDown();
    // Whether a flyer that was not holding itself up (standing, walking) and is now a little
    // above the ground, as when set down in the world or stepping off a ledge, settles onto it.
    bool Settles(bool wasLevitating) const;
    void Support();
    void Fly(float pitchInput);
    void Hover(int move, float pitchInput);
    void UpdateWind();

    float maxX_;  // spine yaw at full turn error
    int flyAttackHash_;
    std::shared_ptr<Bones> bones_;
    AudioClipPtr wind_;
    bool windStarted_ = false;
    bool settling_ = false;
    bool touchedGround_ = false;  // a ground contact since the last step
};

class Quet final : public Flyer {
  public:
    Quet();
};
// As Quet, without backward and sideways steps on the ground.
class Ptera final : public Flyer {
  public:
    Ptera();
};
// As Quet, with smaller pushes.
class Dimo final : public Flyer {
  public:
    Dimo();
};

}  // namespace dinosim
