#include "engine/anim/AnimatorController.h"

#include "engine/anim/AnimationClip.h"

namespace engine {

AnimatorTransition& AnimatorTransition::WhenBool(std::string parameter, bool value)
{
    conditions.push_back({ std::move(parameter), value ? ConditionMode::If : ConditionMode::IfNot, 0 });
    return *this;
}

AnimatorTransition& AnimatorTransition::WhenGreater(std::string parameter, float threshold)
{
    conditions.push_back({ std::move(parameter), ConditionMode::Greater, threshold });
    return *this;
}

AnimatorTransition& AnimatorTransition::WhenLess(std::string parameter, float threshold)
{
    conditions.push_back({ std::move(parameter), ConditionMode::Less, threshold });
    return *this;
}

AnimatorTransition& AnimatorTransition::WhenTrigger(std::string parameter)
{
    conditions.push_back({ std::move(parameter), ConditionMode::Trigger, 0 });
    return *this;
}

AnimatorTransition& AnimatorTransition::AtExitTime(float normalized)
{
    hasExitTime = true;
    exitTime = normalized;
    return *this;
}

AnimatorTransition& AnimatorState::AddTransition(std::string to)
{
    transitions.push_back({});
    transitions.back().to = std::move(to);
    return transitions.back();
}

AnimatorController& AnimatorController::AddParameter(std::string name, ParameterType type, float defaultValue)
{
    parameters.push_back({ std::move(name), type, defaultValue });
    return *this;
}

AnimatorState& AnimatorController::AddState(std::string name, std::shared_ptr<AnimationClip const> clip)
{
    states.push_back({});
    states.back().name = std::move(name);
    states.back().clip = std::move(clip);
    return states.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to)
{
    anyStateTransitions.push_back({});
    anyStateTransitions.back().to = std::move(to);
    return anyStateTransitions.back();
}

int AnimatorController::StateIndex(std::string_view name) const
{
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::ParameterIndex(std::string_view name) const
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::DefaultStateIndex() const
{
    if (states.empty())
        return -1;
    return defaultState.empty() ? 0 : StateIndex(defaultState);
}

namespace {

Result<void> CheckTransition(AnimatorController const& controller, AnimatorTransition const& transition, std::string const& where)
{
    if (controller.StateIndex(transition.to) < 0)
        return Error::Make(where + ".to: no state '" + transition.to + "'");
    if (transition.conditions.empty() && !transition.hasExitTime)
        return Error::Make(where + ": needs a condition or an exit time");
    for (size_t c = 0; c < transition.conditions.size(); ++c) {
        auto const& condition = transition.conditions[c];
        std::string const field = where + ".conditions[" + std::to_string(c) + "]";
        int const index = controller.ParameterIndex(condition.parameter);
        if (index < 0)
            return Error::Make(field + ".parameter: no parameter '" + condition.parameter + "'");
        ParameterType const type = controller.parameters[static_cast<size_t>(index)].type;
        bool fits = false;
        switch (condition.mode) {
        case ConditionMode::If:
        case ConditionMode::IfNot: fits = type == ParameterType::Bool; break;
        case ConditionMode::Greater:
        case ConditionMode::Less: fits = type == ParameterType::Float; break;
        case ConditionMode::Trigger: fits = type == ParameterType::Trigger; break;
        }
        if (!fits)
            return Error::Make(field + ".mode: does not fit the type of parameter '" + condition.parameter + "'");
    }
    return Ok();
}

} // namespace

Result<void> AnimatorController::Validate() const
{
    if (states.empty())
        return Error::Make("states: none");
    if (DefaultStateIndex() < 0)
        return Error::Make("defaultState: no state '" + defaultState + "'");
    for (size_t s = 0; s < states.size(); ++s) {
        auto const& state = states[s];
        std::string const where = "states[" + std::to_string(s) + "]";
        if (StateIndex(state.name) != static_cast<int>(s))
            return Error::Make(where + ".name: '" + state.name + "' is used twice");
        if (!state.clip)
            return Error::Make(where + ".clip: none");
        if (!state.speedParameter.empty()) {
            int const index = ParameterIndex(state.speedParameter);
            if (index < 0 || parameters[static_cast<size_t>(index)].type != ParameterType::Float)
                return Error::Make(where + ".speedParameter: no float parameter '" + state.speedParameter + "'");
        }
        for (size_t t = 0; t < state.transitions.size(); ++t)
            TRY_VOID(CheckTransition(*this, state.transitions[t], where + ".transitions[" + std::to_string(t) + "]"));
    }
    for (size_t t = 0; t < anyStateTransitions.size(); ++t)
        TRY_VOID(CheckTransition(*this, anyStateTransitions[t], "anyState[" + std::to_string(t) + "]"));
    return Ok();
}

} // namespace engine
