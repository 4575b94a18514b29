// Reading animator controllers from the designers' JSON (the format is in docs/animation.md).
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/JsonReader.h"

#include <algorithm>
#include <map>

namespace engine {

namespace {

using nlohmann::json;

constexpr JsonChoice<Ease> kEases[] = {
    { "linear", Ease::Linear },
    { "inSine", Ease::InSine },
    { "outSine", Ease::OutSine },
    { "inOutSine", Ease::InOutSine },
    { "inQuad", Ease::InQuad },
    { "outQuad", Ease::OutQuad },
    { "inOutQuad", Ease::InOutQuad },
    { "inCubic", Ease::InCubic },
    { "outCubic", Ease::OutCubic },
    { "inOutCubic", Ease::InOutCubic },
    { "inBack", Ease::InBack },
    { "outBack", Ease::OutBack },
    { "inOutBack", Ease::InOutBack },
    { "outBounce", Ease::OutBounce },
    { "outElastic", Ease::OutElastic },
};

constexpr JsonChoice<ConditionMode> kModes[] = {
    { "if", ConditionMode::If },
    { "ifNot", ConditionMode::IfNot },
    { "greater", ConditionMode::Greater },
    { "less", ConditionMode::Less },
    { "trigger", ConditionMode::Trigger },
};

constexpr JsonChoice<ParameterType> kParameterTypes[] = {
    { "bool", ParameterType::Bool },
    { "float", ParameterType::Float },
    { "trigger", ParameterType::Trigger },
};

// Unknown keys are let through: controllers carry editor data the game does not read.
Result<std::array<float, 4>> KeyValue(JsonNode const& value, AnimProperty property)
{
    std::array<float, 4> out {};
    if (property == AnimProperty::Color) {
        if (value.IsString()) {
            Color const color = TRY(value.AsColor());
            return std::array<float, 4> { color.r, color.g, color.b, color.a };
        }
        if (value.IsArray()) {
            out[3] = 1;
            auto const parts = TRY(value.AsArray(3, 4));
            for (size_t i = 0; i < parts.size(); ++i)
                out[i] = TRY(parts[i].AsFloat());
            return out;
        }
        return value.Fail("expected a colour: \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
    }
    if (value.IsBool()) {
        out[0] = TRY(value.AsBool()) ? 1.0f : 0.0f;
        return out;
    }
    out[0] = TRY(value.AsFloat());
    return out;
}

// end: where the track's last value stops showing (a frame sequence shows its last frame for
// a whole frame).
Result<AnimationTrack> ReadTrack(JsonNode const& entry, float& end)
{
    TRY_VOID(entry.ExpectObject());
    AnimationTrack track;
    track.path = TRY(entry.String("path", std::string(), EmptyText::Allow));
    JsonNode const propertyNode = TRY(entry.Member("property"));
    std::string const property = TRY(propertyNode.AsString(EmptyText::Allow));
    auto parsed = ParseProperty(property);
    if (!parsed)
        return propertyNode.Fail("unknown property '" + property + "'");
    track.property = *parsed;

    for (JsonNode const& sprite : TRY(entry.OptionalArray("sprites")))
        track.sprites.push_back(TRY(sprite.AsString(EmptyText::Allow)));
    if (entry.Has("fps")) {
        // Frames one after another: no keys needed.
        float const fps = TRY(entry.Float("fps", NumberRange::Above(0)));
        for (size_t i = 0; i < track.sprites.size(); ++i)
            track.keys.push_back({ static_cast<float>(i) / fps, { static_cast<float>(i), 0, 0, 0 }, Ease::Linear, true });
        end = static_cast<float>(track.sprites.size()) / fps;
    }
    for (JsonNode const& entryKey : TRY(entry.OptionalArray("keys"))) {
        TRY_VOID(entryKey.ExpectObject());
        Keyframe key;
        key.time = TRY(entryKey.Float("t", NumberRange::Any()));
        JsonNode const value = TRY(entryKey.Member("v"));
        key.value = TRY(KeyValue(value, track.property));
        auto const ease = entryKey.Find("ease");
        if (ease && ease->IsString() && ease->Raw().get_ref<std::string const&>() == "hold")
            key.hold = true;
        else if (ease)
            key.ease = TRY(ease->AsChoice(kEases));
        track.keys.push_back(key);
    }
    if (track.keys.empty())
        return entry.Fail("keys: a track needs keys (or sprites and fps)");
    if (track.property == AnimProperty::SpriteFrame && track.sprites.empty())
        return entry.Fail("sprites: a sprite track needs its sprites");
    std::stable_sort(track.keys.begin(), track.keys.end(), [](Keyframe const& a, Keyframe const& b) { return a.time < b.time; });
    end = std::max(end, track.keys.back().time);
    return track;
}

Result<std::shared_ptr<AnimationClip const>> ReadClip(std::string const& name, JsonNode const& entry)
{
    TRY_VOID(entry.ExpectObject());
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = TRY(entry.Float("length", NumberRange::AtLeast(0), 0.0f));
    clip->loop = TRY(entry.Bool("loop", false));
    float end = 0;
    for (JsonNode const& track : TRY(entry.OptionalArray("tracks")))
        clip->tracks.push_back(TRY(ReadTrack(track, end)));
    for (JsonNode const& eventNode : TRY(entry.OptionalArray("events"))) {
        TRY_VOID(eventNode.ExpectObject());
        AnimationEventKey event;
        event.time = TRY(eventNode.Float("t", NumberRange::Any()));
        event.name = TRY(eventNode.String("name", EmptyText::Allow));
        clip->events.push_back(std::move(event));
    }
    std::stable_sort(clip->events.begin(), clip->events.end(), [](auto const& a, auto const& b) { return a.time < b.time; });
    if (clip->length <= 0) {
        clip->length = end;
        for (auto const& event : clip->events)
            clip->length = std::max(clip->length, event.time);
    }
    return std::shared_ptr<AnimationClip const>(std::move(clip));
}

Result<AnimatorTransition> ReadTransition(JsonNode const& entry)
{
    TRY_VOID(entry.ExpectObject());
    AnimatorTransition transition;
    transition.to = TRY(entry.String("to", EmptyText::Allow));
    if (entry.Has("exitTime")) {
        transition.hasExitTime = true;
        transition.exitTime = TRY(entry.Float("exitTime", NumberRange::Any()));
    }
    transition.canTransitionToSelf = TRY(entry.Bool("canTransitionToSelf", false));
    for (JsonNode const& conditionNode : TRY(entry.OptionalArray("conditions"))) {
        TRY_VOID(conditionNode.ExpectObject());
        AnimatorCondition condition;
        condition.parameter = TRY(conditionNode.String("parameter", EmptyText::Allow));
        condition.mode = TRY(conditionNode.Choice("mode", kModes));
        bool const compares = condition.mode == ConditionMode::Greater || condition.mode == ConditionMode::Less;
        condition.threshold = compares ? TRY(conditionNode.Float("threshold", NumberRange::Any()))
                                       : TRY(conditionNode.Float("threshold", NumberRange::Any(), 0.0f));
        transition.conditions.push_back(std::move(condition));
    }
    return transition;
}

Result<std::shared_ptr<AnimatorController>> ReadController(JsonNode const& root)
{
    TRY_VOID(root.ExpectObject());
    auto controller = std::make_shared<AnimatorController>();

    for (JsonNode const& parameter : TRY(root.OptionalArray("parameters"))) {
        TRY_VOID(parameter.ExpectObject());
        std::string const name = TRY(parameter.String("name", EmptyText::Allow));
        ParameterType const type = TRY(parameter.Choice("type", kParameterTypes));
        float fallback = 0;
        if (auto const value = parameter.Find("default")) {
            if (value->IsBool())
                fallback = TRY(value->AsBool()) ? 1.0f : 0.0f;
            else if (value->IsNumber())
                fallback = TRY(value->AsFloat());
            else
                return value->Fail("expected a number or true/false");
        }
        if (controller->ParameterIndex(name) >= 0)
            return TRY(parameter.Member("name")).Fail("'" + name + "' is used twice");
        controller->AddParameter(name, type, fallback);
    }

    std::map<std::string, std::shared_ptr<AnimationClip const>, std::less<>> clips;
    if (auto const clipList = root.Find("clips")) {
        if (!clipList->IsObject())
            return clipList->Fail("expected an object of clips by name");
        for (auto const& [name, entry] : TRY(clipList->AsMembers()))
            clips[name] = TRY(ReadClip(name, entry));
    }

    for (JsonNode const& stateNode : TRY(root.OptionalArray("states"))) {
        TRY_VOID(stateNode.ExpectObject());
        std::string const name = TRY(stateNode.String("name", EmptyText::Allow));
        JsonNode const clipNode = TRY(stateNode.Member("clip"));
        std::string const clipName = TRY(clipNode.AsString(EmptyText::Allow));
        auto clip = clips.find(clipName);
        if (clip == clips.end())
            return clipNode.Fail("no clip '" + clipName + "'");
        auto& state = controller->AddState(name, clip->second);
        state.speed = TRY(stateNode.Float("speed", NumberRange::Any(), 1.0f));
        state.speedParameter = TRY(stateNode.String("speedParameter", std::string(), EmptyText::Allow));
        for (JsonNode const& transition : TRY(stateNode.OptionalArray("transitions")))
            state.transitions.push_back(TRY(ReadTransition(transition)));
    }
    for (JsonNode const& transition : TRY(root.OptionalArray("anyState")))
        controller->anyStateTransitions.push_back(TRY(ReadTransition(transition)));
    controller->defaultState = TRY(root.String("defaultState", std::string(), EmptyText::Allow));

    if (auto valid = controller->Validate(); valid.IsError())
        return root.FailInFile(valid.GetError().message);
    return controller;
}

} // namespace

Result<std::shared_ptr<AnimatorController>> AnimatorController::FromJson(json const& root, std::string const& source)
{
    return ReadController(JsonNode(root, source));
}

Result<std::shared_ptr<AnimatorController>> AnimatorController::Load(std::filesystem::path const& file)
{
    JsonDocument const document = TRY(JsonDocument::Load(file));
    return ReadController(document.Root());
}

} // namespace engine
