#pragma once

#include "engine/anim/Forward.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Fadeable;
class Colorable;
class Image;

// Runs an animator controller on its object: the current state's clip plays on the object's
// children (tracks name child paths), its events reach OnAnimationEvent of every component
// of this object, and each frame the first transition whose conditions hold moves it to
// another state. Parameters are set by name; triggers stay set until a transition uses them.
// Starts in the default state on its first update. A target that is gone is skipped.
class Animator : public Component {
public:
    bool ignoreTimeScale = false;
    float speed = 1; // multiplies every state's speed

    // Takes effect at once; an invalid controller is logged and refused.
    void SetController(std::shared_ptr<AnimatorController const> controller);
    AnimatorController const* Controller() const { return _controller.get(); }

    // Enters the state now (normalizedTime 0.5: halfway through its clip) and shows its pose.
    void Play(std::string_view state, float normalizedTime = 0);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Empty before the first state is entered (or without a controller).
    std::string const& CurrentState() const;
    bool IsInState(std::string_view name) const { return _state >= 0 && CurrentState() == name; }
    // Time in the state over its clip's length: 1.5 is halfway through a looping clip's second turn.
    float NormalizedTime() const;

protected:
    void Update() override;

private:
    struct Binding {
        AnimationTrack const* track = nullptr;
        Handle<GameObject> object;
        Handle<Component> component; // keeps the interface pointers honest
        Fadeable* fadeable = nullptr;
        Colorable* colorable = nullptr;
        Image* image = nullptr;
        std::vector<SpritePtr> frames;
    };

    // A transition with its names resolved once, when the controller is set.
    struct Compiled {
        AnimatorTransition const* transition = nullptr;
        int target = -1;
        std::vector<int> slots; // parameter index per condition
    };

    int ParameterSlot(std::string_view name, char const* use) const;
    Compiled Compile(AnimatorTransition const& transition) const;
    void Enter(int state, float time);
    void Bind();
    void ApplyPose();
    void FireEvents(float from, float to);
    bool ConditionsHold(Compiled const& compiled) const;
    bool ExitTimeReached(AnimatorTransition const& transition, float from, float to) const;
    bool TryTransitions(float from, float to);
    void ConsumeTriggers(Compiled const& compiled);
    float ClipLength() const;
    float StateSpeed() const;

    std::shared_ptr<AnimatorController const> _controller;
    std::vector<float> _values; // per parameter; bools and triggers as 0 / 1
    std::vector<Compiled> _anyState;
    std::vector<std::vector<Compiled>> _fromState;
    int _state = -1;
    float _time = 0;
    float _eventsFrom = 0; // events after this time (exclusive) are still to fire
    unsigned _entries = 0; // bumps on every state change, so events stop for a left state
    std::vector<Binding> _bindings;
};

} // namespace engine
