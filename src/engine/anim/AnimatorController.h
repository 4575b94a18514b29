#pragma once

#include "engine/core/Result.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationClip;

enum class ParameterType { Bool, Float, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    float defaultValue = 0; // bools and triggers: 0 or 1
};

// If / IfNot test a bool, Greater / Less a float against the threshold, Trigger a trigger
// (which the transition consumes).
enum class ConditionMode { If, IfNot, Greater, Less, Trigger };

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

// A move to another state, taken on the first frame its conditions all hold (and, with an
// exit time, once the state's normalized time passes it: 1 = the end of the clip, 0.5 = its
// middle, each loop again when below 1). Transitions are immediate; there is no blending.
struct AnimatorTransition {
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    bool canTransitionToSelf = false; // any-state transitions only

    AnimatorTransition& WhenBool(std::string parameter, bool value);
    AnimatorTransition& WhenGreater(std::string parameter, float threshold);
    AnimatorTransition& WhenLess(std::string parameter, float threshold);
    AnimatorTransition& WhenTrigger(std::string parameter);
    AnimatorTransition& AtExitTime(float normalized);
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip const> clip;
    float speed = 1;
    std::string speedParameter;                 // a float parameter that multiplies speed; empty: none
    std::deque<AnimatorTransition> transitions; // checked in order

    AnimatorTransition& AddTransition(std::string to);
    AnimatorState& SetSpeed(float value)
    {
        speed = value;
        return *this;
    }
    AnimatorState& SetSpeedParameter(std::string parameter)
    {
        speedParameter = std::move(parameter);
        return *this;
    }
};

// The states, transitions and parameters an Animator runs: built in code or read from a
// designer's JSON file, then shared (immutable) between every animator that uses it.
// References returned by the Add calls stay valid while the controller lives.
class AnimatorController {
public:
    std::deque<AnimatorParameter> parameters;
    std::deque<AnimatorState> states;
    std::deque<AnimatorTransition> anyStateTransitions; // checked before the current state's
    std::string defaultState;                           // empty: the first state

    AnimatorController& AddParameter(std::string name, ParameterType type, float defaultValue = 0);
    AnimatorState& AddState(std::string name, std::shared_ptr<AnimationClip const> clip);
    AnimatorTransition& AddAnyStateTransition(std::string to);

    int StateIndex(std::string_view name) const;
    int ParameterIndex(std::string_view name) const;
    int DefaultStateIndex() const;

    // Names that resolve, conditions that fit their parameter's type; the first fault.
    Result<void> Validate() const;

    // The designers' format (see docs/animation.md); errors name the source and the field.
    static Result<std::shared_ptr<AnimatorController>> FromJson(nlohmann::json const& json, std::string const& source);
    static Result<std::shared_ptr<AnimatorController>> Load(std::filesystem::path const& file);
};

} // namespace engine
