#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a track drives on the object at its path.
enum class AnimProperty {
    PositionX, // local position (pivot relative to the parent's pivot)
    PositionY,
    AnchoredX, // anchored position
    AnchoredY,
    ScaleX,
    ScaleY,
    Rotation,    // degrees
    Alpha,       // of the object's canvas group, else its first fadeable component
    Color,       // of its first colourable component (a graphic)
    Active,      // on at 0.5 and above; held between keys
    SpriteFrame, // index into the track's sprites, shown by the object's Image; held
};

std::string_view PropertyName(AnimProperty property);
std::optional<AnimProperty> ParseProperty(std::string_view name);
bool IsHeldProperty(AnimProperty property);

struct Keyframe {
    float time = 0;
    std::array<float, 4> value {}; // Color uses all four, every other property value[0]
    Ease ease = Ease::Linear;      // how the value moves on towards the next key
    bool hold = false;             // keeps this value until the next key
};

struct AnimationTrack {
    std::string path; // child path from the animator's object; empty: that object itself
    AnimProperty property = AnimProperty::PositionX;
    std::vector<Keyframe> keys;       // by time
    std::vector<std::string> sprites; // SpriteFrame: the frames, by sprite name

    std::array<float, 4> Sample(float time) const;
};

// At time the animator calls OnAnimationEvent(name) on every component of its object.
struct AnimationEventKey {
    float time = 0;
    std::string name;
};

// A named, immutable piece of animation: tracks of keys on child paths, events, a length and
// whether it loops. Shared between states and animators.
class AnimationClip {
public:
    class Builder;
    static Builder Build(std::string name, float length = 0);

    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEventKey> events; // by time
};

// Makes a clip in code:
//
//     auto pulse = AnimationClip::Build("Pulse", 1).Loop()
//         .Track("Icon", AnimProperty::ScaleX).Key(0, 1).Key(0.5f, 1.2f, Ease::OutBack).Key(1, 1)
//         .Frames("Icon", { "coin_0", "coin_1", "coin_2" }, 12)
//         .Event(0.5f, "Ding")
//         .Done();
//
// Keys go to the track opened last. A length of 0 becomes the time of the last key or event.
class AnimationClip::Builder {
public:
    explicit Builder(std::string name, float length);

    Builder& Loop(bool loop = true);
    Builder& Track(std::string path, AnimProperty property);
    Builder& Key(float time, float value, Ease ease = Ease::Linear);
    Builder& Key(float time, engine::Color value, Ease ease = Ease::Linear);
    // A key whose value holds until the next one.
    Builder& HoldKey(float time, float value);
    // A sprite track on the path showing the frames one after another at fps.
    Builder& Frames(std::string path, std::vector<std::string> sprites, float fps);
    Builder& Event(float time, std::string name);
    std::shared_ptr<AnimationClip const> Done();

private:
    Builder& AddKey(Keyframe key);

    std::shared_ptr<AnimationClip> _clip;
};

} // namespace engine
