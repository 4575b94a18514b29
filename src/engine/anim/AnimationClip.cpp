#include "engine/anim/AnimationClip.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {

struct PropertyEntry {
    AnimProperty property;
    std::string_view name;
};

constexpr PropertyEntry kProperties[] = {
    { AnimProperty::PositionX, "positionX" },
    { AnimProperty::PositionY, "positionY" },
    { AnimProperty::AnchoredX, "anchoredX" },
    { AnimProperty::AnchoredY, "anchoredY" },
    { AnimProperty::ScaleX, "scaleX" },
    { AnimProperty::ScaleY, "scaleY" },
    { AnimProperty::Rotation, "rotation" },
    { AnimProperty::Alpha, "alpha" },
    { AnimProperty::Color, "color" },
    { AnimProperty::Active, "active" },
    { AnimProperty::SpriteFrame, "sprite" },
};

} // namespace

std::string_view PropertyName(AnimProperty property)
{
    for (auto const& entry : kProperties)
        if (entry.property == property)
            return entry.name;
    return "?";
}

std::optional<AnimProperty> ParseProperty(std::string_view name)
{
    for (auto const& entry : kProperties)
        if (entry.name == name)
            return entry.property;
    return std::nullopt;
}

bool IsHeldProperty(AnimProperty property) { return property == AnimProperty::Active || property == AnimProperty::SpriteFrame; }

std::array<float, 4> AnimationTrack::Sample(float time) const
{
    if (keys.empty())
        return {};
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // The first key later than time; the one before it starts the segment.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, Keyframe const& key) { return t < key.time; });
    Keyframe const& b = *next;
    Keyframe const& a = *(next - 1);
    if (a.hold || IsHeldProperty(property) || b.time <= a.time)
        return a.value;
    float const eased = Evaluate(a.ease, (time - a.time) / (b.time - a.time));
    std::array<float, 4> out;
    for (size_t i = 0; i < 4; ++i)
        out[i] = a.value[i] + (b.value[i] - a.value[i]) * eased;
    return out;
}

AnimationClip::Builder AnimationClip::Build(std::string name, float length) { return Builder(std::move(name), length); }

AnimationClip::Builder::Builder(std::string name, float length)
    : _clip(std::make_shared<AnimationClip>())
{
    _clip->name = std::move(name);
    _clip->length = std::max(0.0f, length);
}

AnimationClip::Builder& AnimationClip::Builder::Loop(bool loop)
{
    _clip->loop = loop;
    return *this;
}

AnimationClip::Builder& AnimationClip::Builder::Track(std::string path, AnimProperty property)
{
    _clip->tracks.push_back({ std::move(path), property, {}, {} });
    return *this;
}

AnimationClip::Builder& AnimationClip::Builder::AddKey(Keyframe key)
{
    if (_clip->tracks.empty()) {
        LOG_ERROR("Animation clip '", _clip->name, "': a key before any track is dropped");
        return *this;
    }
    auto& keys = _clip->tracks.back().keys;
    auto at = std::upper_bound(keys.begin(), keys.end(), key.time, [](float t, Keyframe const& k) { return t < k.time; });
    keys.insert(at, key);
    return *this;
}

AnimationClip::Builder& AnimationClip::Builder::Key(float time, float value, Ease ease)
{
    return AddKey({ time, { value, 0, 0, 0 }, ease, false });
}

AnimationClip::Builder& AnimationClip::Builder::Key(float time, engine::Color value, Ease ease)
{
    return AddKey({ time, { value.r, value.g, value.b, value.a }, ease, false });
}

AnimationClip::Builder& AnimationClip::Builder::HoldKey(float time, float value)
{
    return AddKey({ time, { value, 0, 0, 0 }, Ease::Linear, true });
}

AnimationClip::Builder& AnimationClip::Builder::Frames(std::string path, std::vector<std::string> sprites, float fps)
{
    Track(std::move(path), AnimProperty::SpriteFrame);
    float const step = fps > 0 ? 1.0f / fps : 0;
    for (size_t i = 0; i < sprites.size(); ++i)
        AddKey({ static_cast<float>(i) * step, { static_cast<float>(i), 0, 0, 0 }, Ease::Linear, true });
    // The last frame shows for a whole step too.
    if (!sprites.empty())
        _clip->length = std::max(_clip->length, static_cast<float>(sprites.size()) * step);
    _clip->tracks.back().sprites = std::move(sprites);
    return *this;
}

AnimationClip::Builder& AnimationClip::Builder::Event(float time, std::string name)
{
    auto& events = _clip->events;
    auto at = std::upper_bound(events.begin(), events.end(), time, [](float t, AnimationEventKey const& e) { return t < e.time; });
    events.insert(at, { time, std::move(name) });
    return *this;
}

std::shared_ptr<AnimationClip const> AnimationClip::Builder::Done()
{
    float end = _clip->length;
    for (auto const& track : _clip->tracks)
        if (!track.keys.empty())
            end = std::max(end, track.keys.back().time);
    for (auto const& event : _clip->events)
        end = std::max(end, event.time);
    if (_clip->length <= 0)
        _clip->length = end;
    return _clip;
}

} // namespace engine
