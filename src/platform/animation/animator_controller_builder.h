#pragma once
// Authoring API for animator controllers, meant for content code that builds controllers from
// data:
//
//   AnimatorControllerBuilder b("Carn");
//   b.AddParameter("Move", AnimatorParameterType::Int, 0);
//   b.AddState("Carn|Idle1A", idleClip);
//   b.AddState("Carn|Walk", walkClip).Speed(1.2f);
//   b.AddTransition("Carn|Idle1A", "Carn|Walk").When("Move", AnimatorConditionMode::Equals, 1)
//       .Duration(0.15f);
//   AnimatorControllerPtr controller = b.Build();
//
// Names are resolved in Build, so states, parameters and transitions may be added in any
// order. The first state added is the default unless SetDefaultState names another. A state's
// loop flag is its clip's unless Loop() says otherwise. A transition has no exit time and lasts
// 0.25 s unless told otherwise. Build checks everything and returns null when anything is
// wrong; errors() then lists each problem (each is also logged as an error).

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/animator_controller.h"

namespace dinosim {

class AnimatorControllerBuilder {
  public:
    class StateBuilder {
      public:
        StateBuilder& Speed(float speed) {
            speed_ = speed;
            return *this;
        }
        StateBuilder& Loop(bool loop) {
            loop_ = loop;
            return *this;
        }

      private:
        friend class AnimatorControllerBuilder;
        std::string name_;
        AnimationClipPtr clip_;
        float speed_ = 1;
        std::optional<bool> loop_;
    };

    class TransitionBuilder {
      public:
        TransitionBuilder& When(std::string parameter, AnimatorConditionMode mode,
                                float threshold = 0) {
            conditions_.push_back({std::move(parameter), mode, threshold});
            return *this;
        }
        TransitionBuilder& WhenTrue(std::string parameter) {
            return When(std::move(parameter), AnimatorConditionMode::If);
        }
        TransitionBuilder& WhenFalse(std::string parameter) {
            return When(std::move(parameter), AnimatorConditionMode::IfNot);
        }
        TransitionBuilder& WhenTrigger(std::string parameter) {
            return When(std::move(parameter), AnimatorConditionMode::If);
        }
        // Normalized time of the source state at which the transition may fire.
        TransitionBuilder& ExitTime(float normalizedTime) {
            hasExitTime_ = true;
            exitTime_ = normalizedTime;
            return *this;
        }
        TransitionBuilder& NoExitTime() {
            hasExitTime_ = false;
            return *this;
        }
        TransitionBuilder& Duration(float seconds) {
            duration_ = seconds;
            return *this;
        }
        // Normalized time the destination state starts at.
        TransitionBuilder& Offset(float normalizedTime) {
            offset_ = normalizedTime;
            return *this;
        }
        TransitionBuilder& CanTransitionToSelf(bool allowed) {
            canTransitionToSelf_ = allowed;
            return *this;
        }

      private:
        friend class AnimatorControllerBuilder;
        struct PendingCondition {
            std::string parameter;
            AnimatorConditionMode mode;
            float threshold;
        };
        std::string from_;  // empty for any state
        std::string to_;
        bool fromAnyState_ = false;
        std::vector<PendingCondition> conditions_;
        bool hasExitTime_ = false;
        float exitTime_ = 0;
        float duration_ = 0.25f;
        float offset_ = 0;
        bool canTransitionToSelf_ = true;
    };

    explicit AnimatorControllerBuilder(std::string name = "controller");

    AnimatorControllerBuilder& AddParameter(std::string name, AnimatorParameterType type,
                                            float defaultValue = 0);
    StateBuilder& AddState(std::string fullName, AnimationClipPtr clip = nullptr);
    AnimatorControllerBuilder& SetDefaultState(std::string fullName);
    TransitionBuilder& AddTransition(std::string from, std::string to);
    TransitionBuilder& AddAnyStateTransition(std::string to);

    AnimatorControllerPtr Build();
    const std::vector<std::string>& errors() const { return errors_; }

  private:
    struct PendingParameter {
        std::string name;
        AnimatorParameterType type;
        float defaultValue;
    };

    void Fail(const std::string& problem);
    bool ResolveTransition(const AnimatorController& controller, const TransitionBuilder& pending,
                           AnimatorTransition& out);

    std::string name_;
    std::vector<PendingParameter> parameters_;
    std::deque<StateBuilder> states_;  // deque: references handed out stay valid
    std::deque<TransitionBuilder> transitions_;
    std::string defaultState_;
    std::vector<std::string> errors_;
};

}  // namespace dinosim
