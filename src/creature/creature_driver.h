#pragma once
// One way of driving a creature. Every physics step, a living creature's animation parameters
// ("Move", "Idle", "Attack", "Turn", "Pitch") are written by exactly one driver, picked in
// Creature::Drive:
//   1. a director that has taken the creature over (a scripted timetable such as the parade's,
//      a tool, a test): `Creature::director`;
//   2. otherwise the AI (`Creature::AICore`) when the creature uses the AI (`useAI`);
//   3. otherwise the player's input (`Creature::GetUserInputs`).
// A dead creature's controller is told it is dead instead. Whoever drives writes through
// DriveParameters, so every driver speaks the same names and values, and the species' state
// mapping that follows turns them into pushes and sounds the same way for all three.

#include "platform/animation/animator.h"
#include "platform/animation/string_hash.h"
#include "platform/core/component.h"

namespace dinosim {

class Creature;
struct ActionCodes;

// Who wrote a creature's parameters this step.
enum class CreatureDriverKind { Player, AI, Director, Dead };

// The shared animation parameters of one creature, by their hashed names. Holds the animator
// for one step only; a null animator reads zeros and ignores writes.
class DriveParameters {
  public:
    static constexpr int kMove = StringToHash("Move");
    static constexpr int kIdle = StringToHash("Idle");
    static constexpr int kAttack = StringToHash("Attack");
    static constexpr int kTurn = StringToHash("Turn");
    static constexpr int kPitch = StringToHash("Pitch");

    explicit DriveParameters(Animator* animator) : animator_(animator) {}

    int Move() const { return animator_ ? animator_->GetInteger(kMove) : 0; }
    int Idle() const { return animator_ ? animator_->GetInteger(kIdle) : 0; }
    bool Attack() const { return animator_ && animator_->GetBool(kAttack); }
    float Turn() const { return animator_ ? animator_->GetFloat(kTurn) : 0; }
    float Pitch() const { return animator_ ? animator_->GetFloat(kPitch) : 0; }

    void SetMove(int v) const {
        if (animator_) animator_->SetInteger(kMove, v);
    }
    void SetIdle(int v) const {
        if (animator_) animator_->SetInteger(kIdle, v);
    }
    void SetAttack(bool v) const {
        if (animator_) animator_->SetBool(kAttack, v);
    }
    void SetTurn(float v) const {
        if (animator_) animator_->SetFloat(kTurn, v);
    }
    void SetPitch(float v) const {
        if (animator_) animator_->SetFloat(kPitch, v);
    }

  private:
    Animator* animator_;
};

// A component that drives the creatures it has taken over in place of their AI or player input
// (the parade's timetable, tools, tests). Take over with Creature::SetDirector; the creature
// calls DriveCreature from its own physics step, at the moment its AI or input would run.
class CreatureDirector : public Component {
  public:
    virtual void DriveCreature(Creature& creature, const ActionCodes& codes) = 0;
};

}  // namespace dinosim
