#pragma once
// Pachy, the dome-headed large biped: the large bipeds' pattern with its own, smaller state set
// (one run attack, one stand attack, three idles) and its own codes and pushes. Every physics
// step: status, drive, walker support, the state mapping to pushes, sounds and attack windows,
// then head steering. After animation: the head, neck, tail, hips and jaw are turned by the
// steering angles and the feet find the ground.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "creature/creature.h"

namespace dinosim {

class Pachy final : public Creature {
  public:
    Pachy();

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionStay(const Collision& collision) override;

    // Plays a named sound at its fifteenth of the cycle (once per cycle).
    void PlaySound(std::string_view name, int time);

    static constexpr ActionCodes kCodes{1, 2, 3, 0, 4, 5, 6, 0};
    static constexpr float kWalkForce = 48, kRunForce = 128, kBackForce = 40, kStrafeForce = 20;

    // The full state names ("Pachy|Walk") the species tests, in the order of the state mapping.
    static const std::vector<std::string>& StateNames();
    // The clip names it looks up, and the bones (besides the head, the creature's own link).
    static const std::vector<std::string>& ClipNames();
    static const std::vector<std::string>& BoneNames();

  private:
    struct States;
    struct Clips;
    struct Bones;
    void MapState();

    std::shared_ptr<const States> states_;
    std::shared_ptr<Clips> clips_;
    std::shared_ptr<Bones> bones_;
};

}  // namespace dinosim
