/*
 * Collects the parts of an animator controller and turns them into the shared, read-only asset, or
 * into a list of errors. The Add and Set calls only record what they are given, so a transition
 * may name a state or parameter that is added later. Build then works in a fixed order: parameters
 * and states first get their sorted hash tables, and only then are transitions resolved through
 * those tables into indices. Problems gather in errors_ through Fail, so one Build reports them
 * together, and a single one is enough to make it return null.
 */
#include "platform/animation/animator_controller_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/string_hash.h"
#include "platform/core/log.h"

namespace dinosim {

namespace {

using Mode = AnimatorConditionMode;
using Type = AnimatorParameterType;

// Decides which tests make sense for a parameter type. A Float has no Equals because exact
// comparison is only offered for Int, and a Trigger has no IfNot.
bool ModeFitsType(Mode mode, Type type) {
    switch (type) {
        case Type::Int:
            return mode == Mode::Greater || mode == Mode::Less || mode == Mode::Equals ||
                   mode == Mode::NotEquals;
        case Type::Float:
            return mode == Mode::Greater || mode == Mode::Less;
        case Type::Bool:
            return mode == Mode::If || mode == Mode::IfNot;
        case Type::Trigger:
            return mode == Mode::If;
    }
    return false;
}

const char* ModeName(Mode mode) {
    switch (mode) {
        case Mode::If:
            return "If";
        case Mode::IfNot:
            return "IfNot";
        case Mode::Greater:
            return "Greater";
        case Mode::Less:
            return "Less";
        case Mode::Equals:
            return "Equals";
        case Mode::NotEquals:
            return "NotEquals";
    }
    return "?";
}

// Sorts a (hash, index) table; returns the index pair of the first two equal hashes, if any.
std::optional<std::pair<int, int>> SortAndFindClash(std::vector<std::pair<int, int>>& table) {
    // Pairs sort by hash and then by index, so equal hashes end up side by side with the earlier
    // declaration first. One pass over neighbours therefore finds a clash, and the same order
    // serves the controller's binary search.
    std::sort(table.begin(), table.end());
    for (std::size_t i = 1; i < table.size(); ++i) {
        if (table[i].first == table[i - 1].first) {
            return std::make_pair(table[i - 1].second, table[i].second);
        }
    }
    return std::nullopt;
}

}  // namespace

AnimatorControllerBuilder::AnimatorControllerBuilder(std::string name) : name_(std::move(name)) {}

AnimatorControllerBuilder& AnimatorControllerBuilder::AddParameter(std::string name,
                                                                   AnimatorParameterType type,
                                                                   float defaultValue) {
    parameters_.push_back({std::move(name), type, defaultValue});
    return *this;
}

AnimatorControllerBuilder::StateBuilder& AnimatorControllerBuilder::AddState(
    std::string fullName, AnimationClipPtr clip) {
    StateBuilder& state = states_.emplace_back();
    state.name_ = std::move(fullName);
    state.clip_ = std::move(clip);
    return state;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::SetDefaultState(std::string fullName) {
    defaultState_ = std::move(fullName);
    return *this;
}

AnimatorControllerBuilder::TransitionBuilder& AnimatorControllerBuilder::AddTransition(
    std::string from, std::string to) {
    TransitionBuilder& t = transitions_.emplace_back();
    t.from_ = std::move(from);
    t.to_ = std::move(to);
    return t;
}

AnimatorControllerBuilder::TransitionBuilder& AnimatorControllerBuilder::AddAnyStateTransition(
    std::string to) {
    TransitionBuilder& t = transitions_.emplace_back();
    t.fromAnyState_ = true;
    t.to_ = std::move(to);
    return t;
}

void AnimatorControllerBuilder::Fail(const std::string& problem) {
    errors_.push_back("animator controller '" + name_ + "': " + problem);
}

AnimatorControllerPtr AnimatorControllerBuilder::Build() {
    errors_.clear();
    auto controller = std::make_shared<AnimatorController>();
    controller->name = name_;

    // Parameters.
    for (const PendingParameter& p : parameters_) {
        AnimatorParameter param;
        param.name = p.name;
        param.hash = StringToHash(p.name);
        param.type = p.type;
        param.defaultFloat = p.defaultValue;
        // The one float default fills every typed field whatever the type is. For an Int, 2.5
        // would round to 3 here, but the check below rejects it.
        param.defaultInt = static_cast<int>(std::lround(p.defaultValue));
        param.defaultBool = p.defaultValue != 0;
        if (p.name.empty()) Fail("a parameter has an empty name");
        if (p.type == Type::Int && std::nearbyint(p.defaultValue) != p.defaultValue) {
            Fail("Int parameter '" + p.name + "' has a fractional default");
        }
        // A trigger starts unset even when given a nonzero default; otherwise a transition testing
        // it could fire without anyone setting it.
        if (p.type == Type::Trigger) param.defaultBool = false;
        // The size before the push is the index the new parameter is about to get, so this has to
        // come before the push_back.
        controller->parameterIndex.emplace_back(param.hash,
                                                static_cast<int>(controller->parameters.size()));
        controller->parameters.push_back(std::move(param));
    }
    // Lookups go by hash alone, so two names sharing one would be indistinguishable at run time.
    // That is refused just like a repeated name, with its own message.
    if (auto clash = SortAndFindClash(controller->parameterIndex)) {
        const std::string& a = controller->parameters[clash->first].name;
        const std::string& b = controller->parameters[clash->second].name;
        Fail(a == b ? "parameter '" + a + "' is declared twice"
                    : "parameters '" + a + "' and '" + b + "' have the same hash");
    }

    // States.
    if (states_.empty()) Fail("has no states");
    for (const StateBuilder& s : states_) {
        AnimatorState state;
        state.name = s.name_;
        state.hash = StringToHash(s.name_);
        state.clip = s.clip_;
        state.speed = s.speed_;
        // An explicit loop setting wins, even false over a looping clip; without one the clip
        // decides, and a state with no clip does not loop.
        state.loop = s.loop_.value_or(s.clip_ ? s.clip_->loop() : false);
        state.length = s.clip_ ? s.clip_->length() : 1.0f;
        if (s.name_.empty()) Fail("a state has an empty name");
        // Written as a negated comparison so that NaN fails too. A state without a clip has length
        // 1 and never gets here, which is why the message can read the clip's name.
        if (!(state.length > 0) || !std::isfinite(state.length)) {
            Fail("state '" + s.name_ + "': clip '" + s.clip_->name() + "' has no length");
        }
        if (!std::isfinite(state.speed)) Fail("state '" + s.name_ + "': speed is not finite");
        controller->stateIndex.emplace_back(state.hash,
                                            static_cast<int>(controller->states.size()));
        controller->states.push_back(std::move(state));
    }
    if (auto clash = SortAndFindClash(controller->stateIndex)) {
        const std::string& a = controller->states[clash->first].name;
        const std::string& b = controller->states[clash->second].name;
        Fail(a == b ? "state '" + a + "' is declared twice"
                    : "states '" + a + "' and '" + b + "' have the same hash");
    }
    // With no default named, the index stays 0, the first state added. The lookup needs stateIndex
    // sorted, which the clash check above has just done.
    if (!defaultState_.empty()) {
        controller->defaultState = controller->FindState(StringToHash(defaultState_));
        if (controller->defaultState < 0) {
            Fail("default state '" + defaultState_ + "' does not exist");
            controller->defaultState = 0;
        }
    }

    // Transitions, each list in authored order.
    for (const TransitionBuilder& pending : transitions_) {
        AnimatorTransition transition;
        // A transition that failed is left out, so no -1 index enters the lists, and the loop goes
        // on to report problems in the others.
        if (!ResolveTransition(*controller, pending, transition)) continue;
        if (pending.fromAnyState_) {
            controller->anyStateTransitions.push_back(std::move(transition));
        } else {
            // This cannot be -1: ResolveTransition has already rejected an unknown source state.
            const int from = controller->FindState(StringToHash(pending.from_));
            controller->states[from].transitions.push_back(std::move(transition));
        }
    }

    // The Animator counts a parameter change only when this flag is set, and uses that count to
    // know when transitions are worth trying again. A parameter left unmarked here could change
    // without waking its transition.
    auto markTested = [&](const AnimatorTransition& t) {
        for (const AnimatorCondition& c : t.conditions)
            controller->parameters[c.parameter].tested = true;
    };
    for (const AnimatorTransition& t : controller->anyStateTransitions) markTested(t);
    for (const AnimatorState& state : controller->states) {
        for (const AnimatorTransition& t : state.transitions) markTested(t);
    }

    if (!errors_.empty()) {
        for (const std::string& e : errors_) Log::Error(e);
        return nullptr;
    }
    return controller;
}

bool AnimatorControllerBuilder::ResolveTransition(const AnimatorController& controller,
                                                  const TransitionBuilder& pending,
                                                  AnimatorTransition& out) {
    const std::string label = "transition '" +
                              (pending.fromAnyState_ ? std::string("Any State") : pending.from_) +
                              "' -> '" + pending.to_ + "'";
    // Success is judged by whether this call added errors, so earlier failures elsewhere do not
    // condemn a good transition.
    const std::size_t errorsBefore = errors_.size();
    if (!pending.fromAnyState_ && controller.FindState(StringToHash(pending.from_)) < 0) {
        Fail(label + ": unknown state '" + pending.from_ + "'");
    }
    out.destination = controller.FindState(StringToHash(pending.to_));
    if (out.destination < 0) Fail(label + ": unknown state '" + pending.to_ + "'");
    out.fromAnyState = pending.fromAnyState_;
    out.hasExitTime = pending.hasExitTime_;
    out.exitTime = pending.exitTime_;
    out.duration = pending.duration_;
    out.offset = pending.offset_;
    out.canTransitionToSelf = pending.canTransitionToSelf_;
    // The negated test catches negatives and NaN, the second one infinity. The offset below only
    // has to be finite and may be negative.
    if (!(out.exitTime >= 0) || !std::isfinite(out.exitTime)) Fail(label + ": bad exit time");
    if (!(out.duration >= 0) || !std::isfinite(out.duration)) Fail(label + ": bad duration");
    if (!std::isfinite(out.offset)) Fail(label + ": bad offset");
    // With nothing to wait for, such a transition would match as soon as it was tried.
    if (pending.conditions_.empty() && !pending.hasExitTime_) {
        Fail(label + ": has neither conditions nor an exit time");
    }
    for (const auto& c : pending.conditions_) {
        const int index = controller.FindParameter(StringToHash(c.parameter));
        if (index < 0) {
            Fail(label + ": unknown parameter '" + c.parameter + "'");
            continue;
        }
        const AnimatorParameter& param = controller.parameters[index];
        if (!ModeFitsType(c.mode, param.type)) {
            Fail(label + ": " + ModeName(c.mode) + " does not apply to " +
                 AnimatorParameterTypeName(param.type) + " parameter '" + c.parameter + "'");
            continue;
        }
        // An Int never equals 1.5, so that test would be constant. Greater and Less may keep a
        // fraction: above 1.5 simply means 2 or more.
        if (param.type == Type::Int && (c.mode == Mode::Equals || c.mode == Mode::NotEquals) &&
            std::nearbyint(c.threshold) != c.threshold) {
            Fail(label + ": Int parameter '" + c.parameter + "' compared with a fraction");
            continue;
        }
        out.conditions.push_back({index, c.mode, c.threshold, param.type});
    }
    return errors_.size() == errorsBefore;
}

}  // namespace dinosim
