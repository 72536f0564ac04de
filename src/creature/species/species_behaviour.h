#pragma once
// A species family's behaviour as data: the "behaviour" section of its controller family file
// (assets/controllers/*.json, described in docs/creatures.md). It holds
//  - the voice table: each sound cue ("Growl", "Step"…) with its audio source, the clips it
//    picks from, and its pitch and volume ranges;
//  - the state table: for each animation state the rules tried in order, each with a window of
//    the state's normalised time, the push (direction and gait), the posture flags, an action
//    of the family's own code, and the sound cues at their fifteenths of the cycle;
//  - per species the names that fill the clip placeholders ("{step}") and the species' tags.
// TableSpecies (table_species.h) runs it every physics step.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dinosim {

// How a cue picks its clip.
enum class ClipPick {
    Random,    // one of `clips` at random (the only one when there is one)
    Footstep,  // clips[0] in the water, clips[1] at its surface, clips[2] on the ground, none
               // in the air (the frame still counts as played)
    Fall,      // clips[0] in or on the water, clips[1] elsewhere
};

struct VoiceCue {
    std::string name;  // "Growl"
    int source = 0;    // 0 voice, 1 effects
    ClipPick pick = ClipPick::Random;
    std::vector<std::string> clips;  // clip names, placeholders filled per species
    float pitchMin = 1, pitchMax = 1;
    float volumeMin = 1, volumeMax = 1;  // a range draws the volume before the pitch
    bool marksDead = false;              // playing it marks the creature dead (a death fall)
};

// A sound cue of a state: the voice (index into the voice table) at a fifteenth of the cycle.
// A cue written "Bite 6 if jaws" is kept only for species tagged "jaws".
struct StateCue {
    int voice = 0;
    int frame = 0;
    std::string tag;
};

enum class PushDirection { None, Stop, Forward, Back, Right, Left, Up };
enum class Gait { Walk, Run, Back, Strafe, Takeoff, Stranded };

// One rule of a state: it applies while its window holds (the first that holds wins).
struct StateRule {
    float after = -1, before = 1e9f;  // after < t < before (`…OrAt` makes an end inclusive)
    bool afterOrAt = false, beforeOrAt = false;

    // Flags set first: the attack window (a species tagged "tailStrike" also holds the spine
    // for the tail), posture reset, held in place, in the air on purpose, jumping.
    bool attack = false, reset = false, constrained = false, levitation = false, jump = false;
    int action = -1;    // the family's own code, by index into SpeciesBehaviour::actions
    bool lean = false;  // the body leans into the turn (the species' lean) before the push
    PushDirection push = PushDirection::None;
    Gait gait = Gait::Walk;
    std::vector<StateCue> cues;
    std::vector<StateCue> whileAlive;  // only while not yet marked dead (a death's cry and fall)
    bool revive = false;               // getting up: the creature is no longer dead

    bool Holds(float t) const {
        return (afterOrAt ? t >= after : t > after) && (beforeOrAt ? t <= before : t < before);
    }
};

struct StateRules {
    std::string state;  // without the species prefix: "Walk"
    std::vector<StateRule> rules;
};

// The body's lean into a fast turn: roll moves toward gain × spineX by `rate`, within ±limit.
struct TurnLean {
    float gain = 0, rate = 0, limit = 0;
};

struct SpeciesBehaviour {
    std::string species;                 // "Carn"
    std::vector<VoiceCue> voices;        // placeholders filled
    std::vector<std::string> painClips;  // the cries of a creature being hit
    // Clips that stand in for each other: a missing one is replaced by the first of these the
    // creature has (a species with fewer voices than the family).
    std::vector<std::string> voiceSet;
    std::vector<StateRules> states;
    std::vector<std::string> stateNames;  // the states with the species prefix ("Carn|Walk")
    TurnLean lean;
    std::vector<std::string> tags;
    std::vector<std::string> actions;  // the family's own actions the rules name

    int VoiceIndex(std::string_view name) const;  // −1 when missing
    bool HasTag(std::string_view tag) const;
};

// Reads the behaviour of `species` from the family file's text (`sourceName` in messages). On
// failure `error` says what is wrong and where ("large_biped.json: behaviour.states.Walk[0]:
// unknown voice \"Grow\"").
bool ParseSpeciesBehaviour(std::string_view text, std::string_view sourceName,
                           std::string_view species, SpeciesBehaviour& out, std::string& error);

// The behaviour of `species` from AssetsDirectory()/controllers/<family>.json, read once per
// file and species and shared. A file that cannot be used is logged and yields an empty
// behaviour (the creature then stands still and silent).
const SpeciesBehaviour& LoadSpeciesBehaviour(std::string_view family, std::string_view species);
// Loads the same behaviour for a check before a scene places creatures: false, with `error`
// saying what is wrong, when the file cannot be used.
bool CheckSpeciesBehaviour(std::string_view family, std::string_view species, std::string& error);

}  // namespace dinosim
