#pragma once
// The base of every species family: it runs the family's behaviour table (species_behaviour.h)
// every physics step. The current animation state's first rule whose window holds sets the
// posture flags, runs the family's own action if it names one, leans the body into the turn,
// pushes along the state's direction at the species' gait speed, and plays the state's sound
// cues at their fifteenths of the cycle through the voice table. The family classes keep
// only what really differs in code: their support against gravity or water, flight, jumping,
// and the posing after animation.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "creature/creature.h"
#include "creature/species/species_behaviour.h"

namespace dinosim {

class TableSpecies : public Creature {
  public:
    void Start() override;
    // Contact with another body: a pain cry at random and the species' hit sounds go with it.
    void OnCollisionStay(const Collision& collision) override;

    // Plays the cue called `name` at fifteenth `frame` of the cycle (once per cycle).
    void PlaySound(std::string_view name, int frame);

    const SpeciesBehaviour& behaviour() const { return *behaviour_; }

  protected:
    // `family` names the controller family file; `actions` the family's own actions its rules
    // may name (RunAction gets their index in this list; a rule naming another is an error).
    TableSpecies(std::string_view family, std::string_view species,
                 std::span<const char* const> actions = {});

    // Runs the current state's rule; false when the table has no rule for the state.
    bool RunStateTable();
    // A family's own part of a rule, by index into its action names.
    virtual void RunAction(int /*action*/, float /*t*/) {}

    void PlayCue(int voice, int frame);
    // One of the species' pain cries at random (null without clips).
    AudioClipPtr PainClip() const;
    // A clip of the creature's library by name (null when missing), for the family's own sounds.
    AudioClipPtr LibraryClip(std::string_view name) const;
    // The body's lean into a fast turn, as the species' table sets it.
    void LeanIntoTurn();
    float GaitSpeed(Gait gait) const;
    bool HasTag(std::string_view tag) const { return behaviour_->HasTag(tag); }

  private:
    struct StateEntry {
        int hash;
        const StateRules* rules;
    };
    void RunRule(const StateRule& rule, float t);
    void PlayCues(const std::vector<StateCue>& cues);

    const SpeciesBehaviour* behaviour_;
    bool tailStrike_;
    std::vector<int> actions_;        // the behaviour's action index → the family's
    std::vector<StateEntry> states_;  // sorted by hash
    std::vector<std::vector<AudioClipPtr>> voiceClips_;  // per voice, resolved at start
    std::vector<AudioClipPtr> painClips_;
    AudioClipPtr hitJaw_, hitHead_, hitTail_;
    bool started_ = false;
};

}  // namespace dinosim
