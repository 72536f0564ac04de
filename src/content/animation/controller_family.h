#pragma once
// A controller family file (assets/controllers/*.json) as parsed, before it is resolved for a
// species: the states with their clip kinds, the transitions, and for each state the parameter
// values it is the resting state of. One family serves several species, each with its own
// state-name prefix and action codes. The format is described in docs/controllers.md.
//
// Conditions are short strings: "Attack", "!OnGround", "Move == 1", "Idle != eat",
// "Pitch < -0.5", "Move in 1 2 3", "with IdleAtk1" and "without Walk-" (whether the species'
// controller has that state), alternatives joined by " | ", and in rest clauses also
// "Pitch >= 0". Code names
// (idle1…idle4, eat, drink, sleep, rise) stand for the species' action codes.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dinosim {

// The six parameters every species controller has.
enum class ControllerParameter { Move, Idle, Attack, Turn, Pitch, OnGround };
inline constexpr std::array<std::string_view, 6> kControllerParameterNames = {
    "Move", "Idle", "Attack", "Turn", "Pitch", "OnGround"};
std::string_view ControllerParameterName(ControllerParameter p);

enum class ConditionOp {
    Equals,
    NotEquals,
    Less,
    Greater,
    LessEqual,     // rest clauses only
    GreaterEqual,  // rest clauses only
    IsTrue,
    IsFalse,
    In,
    With,     // the named state is part of this species' controller
    Without,  // the named state is not
    AnyOf     // "a | b": any of the alternatives (a transition fans out into one per alternative)
};

struct ConditionOperand {
    float number = 0;
    std::string code;  // non-empty: a species action code name
};

struct ConditionDef {
    ControllerParameter parameter = ControllerParameter::Move;
    ConditionOp op = ConditionOp::IsTrue;
    std::vector<ConditionOperand> operands;
    std::string state;                // With, Without
    std::vector<ConditionDef> anyOf;  // AnyOf
    std::string text;                 // as written
};

// The action code names and whether `name` is one.
inline constexpr std::array<std::string_view, 8> kActionCodeNames = {
    "idle1", "idle2", "idle3", "idle4", "eat", "drink", "sleep", "rise"};
bool IsActionCodeName(std::string_view name);

// Parses one condition; `restClause` allows the rest-only forms. On failure returns false and
// says why in `problem`.
bool ParseCondition(std::string_view text, bool restClause, ConditionDef& out,
                    std::string& problem);

struct FamilyState {
    std::string name;  // without the species prefix: "Walk"
    std::string clip;  // clip kind
    // Clip kinds chosen by requirement tag, tried in order before `clip` ("sits" → a seated
    // variant).
    std::vector<std::pair<std::string, std::string>> clipByTag;
    std::optional<float> speed;
    std::optional<bool> loop;
    std::vector<std::string> requirements;  // capability tags, "!tag" negated (docs/controllers.md)
    std::vector<std::vector<ConditionDef>> rest;  // alternatives, each a conjunction
    std::string field;                            // "states[3]" for messages
};

struct FamilyTransition {
    std::vector<std::string> from;  // state names (groups expanded, exceptions removed)
    std::string to;
    std::vector<ConditionDef> when;
    std::optional<float> exitTime;
    float blend = 0.25f;
    float offset = 0;
    std::string field;  // "transitions[12]"
};

struct ControllerFamily {
    std::string file;  // as named in messages
    std::vector<std::string> species;
    std::string defaultState;
    std::map<ControllerParameter, float> defaults;
    std::vector<FamilyState> states;
    std::vector<FamilyTransition> transitions;

    const FamilyState* FindState(std::string_view name) const;
};

// Capability tags a state may require.
inline constexpr std::array<std::string_view, 16> kRequirementTags = {
    "idle1",  "idle2",    "idle3",  "idle4",      "eat",      "drink", "sleep", "rise",
    "attack", "backStep", "strafe", "jumpAttack", "stranded", "sits",  "rears", "swims"};
bool IsRequirementTag(std::string_view tag);  // also accepts "!tag"

// Parses and checks a family file's text. Every problem names the file and the field:
// "large_biped.json: transitions[12].when[1]: unknown parameter \"Mvoe\"".
bool ParseControllerFamily(std::string_view text, std::string_view file, ControllerFamily& out,
                           std::string& error);

}  // namespace dinosim
