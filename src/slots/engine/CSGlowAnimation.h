#pragma once

#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"

#include <string>
#include <string_view>

// A shine sweeping across a picture: a soft band of light, clipped to the picture's rect, at
// "_ShineLocation" (0: just off its left edge, 1: just off its right edge) and "_ShineWidth"
// wide (a share of the picture's width). Switched through enable (the alert base does it
// with its canvas): on starts a sweep of duration seconds, repeated repeat times (0: until
// switched off); off puts the shine back to 0.
class CSGlowAnimation : public engine::Component {
public:
    float location = 0;
    float width = 0.25f;
    float duration = 1;
    bool animateOnWake = false;
    int repeat = 1;
    bool ignoreTimeScale = false;
    float interval = 0; // a pause after each sweep
    float brightness = 0.55f;
    std::string sprite = "ui/glow";

    bool enable() const { return _enable; }
    void SetEnable(bool value);

    // The shine's own material values, by their shader names.
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);

    bool IsSweeping() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void EnsureShine();
    void Apply();
    void StartSweep();
    void SwitchOff();

    engine::Handle<engine::GameObject> _mask;
    engine::Handle<engine::GameObject> _shine;
    engine::TaskId _sweep;
    engine::TaskId _wake;
    bool _enable = false;
    float _shineLocation = 0;
    float _shineWidth = 0.25f;
};
