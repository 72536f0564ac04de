#pragma once
// An animator controller: the shareable, read-only asset an Animator runs. It holds typed
// parameters with defaults and one (layer 0) state machine: states with a clip, a speed and a
// loop flag, a default state, and transitions from a state or from "any state". Build one with
// AnimatorControllerBuilder; share it as AnimatorControllerPtr between every animator that
// plays it.
//
// Transition rules (the Animator applies them):
//  - Transitions are tried only while no transition is running; any-state transitions first,
//    then the current state's, each list in the order authored; the first that matches wins.
//  - A transition matches when all its conditions hold and, with an exit time, the current
//    state's normalized time crossed an exit point during this update. An exit time below 1
//    repeats every loop (0.8 → 0.8, 1.8, 2.8, ...); 1 or more is a single point.
//  - Durations are in seconds of animator time; a duration of 0 switches at once.
//  - An any-state transition into the current state is skipped unless canTransitionToSelf.
//  - Triggers a matching transition tests are consumed when it fires.

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_clip.h"

namespace dinosim {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

const char* AnimatorParameterTypeName(AnimatorParameterType type);

struct AnimatorParameter {
    std::string name;
    int hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
    // Whether some transition's condition reads it: a change of any other parameter cannot make
    // a transition match.
    bool tested = false;
};

// If / IfNot test a Bool (If also a Trigger); Greater / Less an Int or a Float; Equals /
// NotEquals an Int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    // The parameter's type, kept here so that testing a condition reads nothing else of the
    // controller.
    AnimatorParameterType type = AnimatorParameterType::Float;
};

struct AnimatorTransition {
    int destination = -1;  // state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;               // normalized time of the source state
    float duration = 0;               // seconds
    float offset = 0;                 // normalized time the destination starts at
    bool canTransitionToSelf = true;  // any-state transitions only
    bool fromAnyState = false;
};

struct AnimatorState {
    std::string name;       // the full name, e.g. "Carn|Walk"
    int hash = 0;           // StringToHash(name)
    AnimationClipPtr clip;  // may be empty: the state then poses nothing
    float speed = 1;
    bool loop = false;
    float length = 1;  // seconds: the clip's length, 1 for a state without a clip
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
    int defaultState = 0;

    // -1 when absent. Cheap: binary search of a small sorted table.
    int FindParameter(int hash) const;
    int FindState(int hash) const;

    // Filled by the builder: (hash, index) sorted by hash.
    std::vector<std::pair<int, int>> parameterIndex;
    std::vector<std::pair<int, int>> stateIndex;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace dinosim
