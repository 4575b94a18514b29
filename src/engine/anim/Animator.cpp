#include "engine/anim/Animator.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Fadeable.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::string const kNoState;
// Loops a frame may pass through when firing events (a long stall must not spin).
constexpr int kMaxLoopsPerFrame = 8;
} // namespace

void Animator::SetController(std::shared_ptr<AnimatorController const> controller)
{
    if (controller) {
        if (auto valid = controller->Validate(); valid.IsError()) {
            LOG_ERROR("Animator on ", Owner().Path(), ": controller refused: ", valid.GetError().message);
            return;
        }
    }
    _controller = std::move(controller);
    _state = -1;
    _bindings.clear();
    _values.clear();
    _anyState.clear();
    _fromState.clear();
    if (!_controller)
        return;
    for (auto const& parameter : _controller->parameters)
        _values.push_back(parameter.defaultValue);
    for (auto const& transition : _controller->anyStateTransitions)
        _anyState.push_back(Compile(transition));
    for (auto const& state : _controller->states) {
        _fromState.emplace_back();
        for (auto const& transition : state.transitions)
            _fromState.back().push_back(Compile(transition));
    }
}

Animator::Compiled Animator::Compile(AnimatorTransition const& transition) const
{
    Compiled compiled;
    compiled.transition = &transition;
    compiled.target = _controller->StateIndex(transition.to);
    for (auto const& condition : transition.conditions)
        compiled.slots.push_back(_controller->ParameterIndex(condition.parameter));
    return compiled;
}

// --- parameters ------------------------------------------------------------------------------

int Animator::ParameterSlot(std::string_view name, char const* use) const
{
    int const index = _controller ? _controller->ParameterIndex(name) : -1;
    if (index < 0)
        LOG_WARNING("Animator on ", Owner().Path(), ": ", use, " of unknown parameter '", name, "'");
    return index;
}

void Animator::SetBool(std::string_view name, bool value)
{
    if (int const slot = ParameterSlot(name, "SetBool"); slot >= 0)
        _values[static_cast<size_t>(slot)] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const
{
    int const slot = ParameterSlot(name, "GetBool");
    return slot >= 0 && _values[static_cast<size_t>(slot)] != 0;
}

void Animator::SetFloat(std::string_view name, float value)
{
    if (int const slot = ParameterSlot(name, "SetFloat"); slot >= 0)
        _values[static_cast<size_t>(slot)] = value;
}

float Animator::GetFloat(std::string_view name) const
{
    int const slot = ParameterSlot(name, "GetFloat");
    return slot >= 0 ? _values[static_cast<size_t>(slot)] : 0.0f;
}

void Animator::SetTrigger(std::string_view name) { SetBool(name, true); }
void Animator::ResetTrigger(std::string_view name) { SetBool(name, false); }

// --- states ----------------------------------------------------------------------------------

std::string const& Animator::CurrentState() const
{
    if (!_controller || _state < 0)
        return kNoState;
    return _controller->states[static_cast<size_t>(_state)].name;
}

float Animator::ClipLength() const
{
    if (!_controller || _state < 0)
        return 0;
    auto const& clip = _controller->states[static_cast<size_t>(_state)].clip;
    return clip ? clip->length : 0;
}

float Animator::NormalizedTime() const
{
    float const length = ClipLength();
    return length > 0 ? _time / length : 0;
}

float Animator::StateSpeed() const
{
    auto const& state = _controller->states[static_cast<size_t>(_state)];
    float multiplier = 1;
    if (!state.speedParameter.empty())
        if (int const slot = _controller->ParameterIndex(state.speedParameter); slot >= 0)
            multiplier = _values[static_cast<size_t>(slot)];
    return state.speed * multiplier * speed;
}

void Animator::Play(std::string_view name, float normalizedTime)
{
    int const index = _controller ? _controller->StateIndex(name) : -1;
    if (index < 0) {
        LOG_WARNING("Animator on ", Owner().Path(), ": no state '", name, "' to play");
        return;
    }
    auto const& clip = _controller->states[static_cast<size_t>(index)].clip;
    Enter(index, normalizedTime * (clip ? clip->length : 0));
    ApplyPose();
}

void Animator::Enter(int state, float time)
{
    _state = state;
    _time = std::max(0.0f, time);
    // Events at the entry time itself fire on the first update.
    _eventsFrom = _time - 1e-6f;
    ++_entries;
    Bind();
}

void Animator::Bind()
{
    _bindings.clear();
    auto const& clip = _controller->states[static_cast<size_t>(_state)].clip;
    if (!clip)
        return;
    for (auto const& track : clip->tracks) {
        Binding binding;
        binding.track = &track;
        GameObject* object = track.path.empty() ? &Owner() : Owner().Find(track.path);
        if (!object) {
            LOG_WARNING("Animator on ", Owner().Path(), ": clip '", clip->name, "' animates '", track.path, "', which is not there");
            continue;
        }
        binding.object = object;
        switch (track.property) {
        case AnimProperty::Alpha: {
            Component* chosen = nullptr;
            for (auto const& component : object->Components())
                if (component->IsKind(Component::Kind::CanvasGroup)) {
                    chosen = component.get();
                    break;
                }
            if (!chosen)
                for (auto const& component : object->Components())
                    if (dynamic_cast<Fadeable*>(component.get())) {
                        chosen = component.get();
                        break;
                    }
            binding.component = chosen;
            binding.fadeable = dynamic_cast<Fadeable*>(chosen);
            break;
        }
        case AnimProperty::Color:
            for (auto const& component : object->Components())
                if (auto* colorable = dynamic_cast<Colorable*>(component.get())) {
                    binding.component = component.get();
                    binding.colorable = colorable;
                    break;
                }
            break;
        case AnimProperty::SpriteFrame:
            binding.image = object->GetComponent<Image>();
            binding.component = binding.image;
            for (auto const& name : track.sprites)
                binding.frames.push_back(GetWorld().Sprites().Get(name));
            break;
        default: break;
        }
        bool const needsComponent =
            track.property == AnimProperty::Alpha || track.property == AnimProperty::Color || track.property == AnimProperty::SpriteFrame;
        if (needsComponent && !binding.component) {
            LOG_WARNING("Animator on ", Owner().Path(), ": clip '", clip->name, "' animates ", PropertyName(track.property), " of '",
                object->Path(), "', which has nothing to take it");
            continue;
        }
        _bindings.push_back(std::move(binding));
    }
}

void Animator::ApplyPose()
{
    float const length = ClipLength();
    auto const& clip = _controller->states[static_cast<size_t>(_state)].clip;
    float sampleTime = _time;
    if (length > 0)
        sampleTime = clip->loop ? std::fmod(_time, length) : std::min(_time, length);
    for (auto const& binding : _bindings) {
        GameObject* object = binding.object.Get();
        if (!object || (!binding.component.Id().IsNone() && !binding.component))
            continue;
        auto const value = binding.track->Sample(sampleTime);
        auto& rect = object->Rect();
        switch (binding.track->property) {
        case AnimProperty::PositionX: rect.SetLocalPositionX(value[0]); break;
        case AnimProperty::PositionY: rect.SetLocalPositionY(value[0]); break;
        case AnimProperty::AnchoredX: rect.anchoredPosition.x = value[0]; break;
        case AnimProperty::AnchoredY: rect.anchoredPosition.y = value[0]; break;
        case AnimProperty::ScaleX: rect.localScale.x = value[0]; break;
        case AnimProperty::ScaleY: rect.localScale.y = value[0]; break;
        case AnimProperty::Rotation: rect.localRotation = value[0]; break;
        case AnimProperty::Alpha: binding.fadeable->SetAlpha(value[0]); break;
        case AnimProperty::Color: binding.colorable->SetColor({ value[0], value[1], value[2], value[3] }); break;
        case AnimProperty::Active: object->SetActive(value[0] >= 0.5f); break;
        case AnimProperty::SpriteFrame:
            if (!binding.frames.empty()) {
                auto const frame =
                    static_cast<size_t>(std::clamp(static_cast<int>(value[0]), 0, static_cast<int>(binding.frames.size()) - 1));
                binding.image->sprite = binding.frames[frame];
            }
            break;
        }
    }
}

// --- per frame -------------------------------------------------------------------------------

void Animator::FireEvents(float from, float to)
{
    auto const& clip = _controller->states[static_cast<size_t>(_state)].clip;
    if (!clip || clip->events.empty() || to <= from)
        return;
    float const length = clip->length;
    unsigned const entry = _entries;
    // The components may change while they hear the events: resolve each by handle.
    std::vector<Handle<Component>> listeners;
    auto fire = [&](AnimationEventKey const& event) {
        if (listeners.empty())
            for (auto const& component : Owner().Components())
                listeners.emplace_back(component.get());
        for (auto const& handle : listeners) {
            Component* component = handle.Get();
            if (!component)
                continue;
            try {
                component->OnAnimationEvent(event.name);
            } catch (const std::exception& e) {
                LOG_ERROR("OnAnimationEvent('", event.name, "') of ", component->TypeName(), " on ", Owner().Path(), " threw: ", e.what());
            }
        }
        return _entries == entry && _controller; // a listener may have changed the state
    };
    if (!clip->loop || length <= 0) {
        for (auto const& event : clip->events)
            if (event.time > from && event.time <= to && !fire(event))
                return;
        return;
    }
    int const firstLoop = static_cast<int>(std::floor(std::max(0.0f, from) / length));
    int const lastLoop = std::min(static_cast<int>(std::floor(to / length)), firstLoop + kMaxLoopsPerFrame);
    for (int loop = firstLoop; loop <= lastLoop; ++loop) {
        float const base = static_cast<float>(loop) * length;
        for (auto const& event : clip->events) {
            float const at = base + event.time;
            if (at > from && at <= to && !fire(event))
                return;
        }
    }
}

bool Animator::ConditionsHold(Compiled const& compiled) const
{
    auto const& conditions = compiled.transition->conditions;
    for (size_t i = 0; i < conditions.size(); ++i) {
        float const value = _values[static_cast<size_t>(compiled.slots[i])];
        switch (conditions[i].mode) {
        case ConditionMode::If:
        case ConditionMode::Trigger:
            if (value == 0)
                return false;
            break;
        case ConditionMode::IfNot:
            if (value != 0)
                return false;
            break;
        case ConditionMode::Greater:
            if (!(value > conditions[i].threshold))
                return false;
            break;
        case ConditionMode::Less:
            if (!(value < conditions[i].threshold))
                return false;
            break;
        }
    }
    return true;
}

bool Animator::ExitTimeReached(AnimatorTransition const& transition, float from, float to) const
{
    if (!transition.hasExitTime)
        return true;
    float const length = ClipLength();
    if (length <= 0)
        return true;
    float const before = from / length;
    float const now = to / length;
    auto const& clip = _controller->states[static_cast<size_t>(_state)].clip;
    if (clip->loop && transition.exitTime < 1) {
        // Every turn of the loop passes the exit time once.
        return std::floor(before - transition.exitTime) < std::floor(now - transition.exitTime);
    }
    return now >= transition.exitTime;
}

void Animator::ConsumeTriggers(Compiled const& compiled)
{
    auto const& conditions = compiled.transition->conditions;
    for (size_t i = 0; i < conditions.size(); ++i)
        if (conditions[i].mode == ConditionMode::Trigger)
            _values[static_cast<size_t>(compiled.slots[i])] = 0;
}

bool Animator::TryTransitions(float from, float to)
{
    auto take = [&](Compiled const& compiled) {
        ConsumeTriggers(compiled);
        Enter(compiled.target, 0);
        return true;
    };
    for (auto const& compiled : _anyState) {
        if (compiled.target == _state && !compiled.transition->canTransitionToSelf)
            continue;
        if (ConditionsHold(compiled) && ExitTimeReached(*compiled.transition, from, to))
            return take(compiled);
    }
    for (auto const& compiled : _fromState[static_cast<size_t>(_state)])
        if (ConditionsHold(compiled) && ExitTimeReached(*compiled.transition, from, to))
            return take(compiled);
    return false;
}

void Animator::Update()
{
    if (!_controller)
        return;
    if (_state < 0) {
        Enter(_controller->DefaultStateIndex(), 0);
        ApplyPose();
    }
    auto const& time = GetWorld().GetTime();
    float const dt = ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    float const from = _time;
    _time += dt * std::max(0.0f, StateSpeed());

    unsigned const entry = _entries;
    FireEvents(_eventsFrom, _time);
    if (_entries != entry || !_controller || _state < 0)
        return; // an event listener moved the animator on; it has shown its pose
    _eventsFrom = _time;
    TryTransitions(from, _time);
    ApplyPose();
}

} // namespace engine
