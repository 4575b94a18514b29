// Reading animator controllers from the designers' JSON (the format is in docs/animation.md).
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

struct EaseEntry {
    std::string_view name;
    Ease ease;
};

constexpr EaseEntry kEases[] = {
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

// Field paths grow as the reader descends: "clips.Idle.tracks[2].keys[0].v".
class Reader {
public:
    explicit Reader(std::string source)
        : _source(std::move(source))
    {
    }

    Error Fail(std::string const& field, std::string const& what) const { return Error::Make(_source + ": " + field + ": " + what); }
    Error Wrap(Error const& error) const { return Error::Make(_source + ": " + error.message); }

    Result<std::string> String(
        json const& object, std::string const& key, std::string const& field, bool required, std::string fallback = {}) const
    {
        auto it = object.find(key);
        if (it == object.end()) {
            if (required)
                return Fail(field + "." + key, "missing");
            return fallback;
        }
        if (!it->is_string())
            return Fail(field + "." + key, "should be a string");
        return it->get<std::string>();
    }

    Result<float> Number(json const& object, std::string const& key, std::string const& field, bool required, float fallback = 0) const
    {
        auto it = object.find(key);
        if (it == object.end()) {
            if (required)
                return Fail(field + "." + key, "missing");
            return fallback;
        }
        if (!it->is_number())
            return Fail(field + "." + key, "should be a number");
        return it->get<float>();
    }

    Result<bool> Bool(json const& object, std::string const& key, std::string const& field, bool fallback) const
    {
        auto it = object.find(key);
        if (it == object.end())
            return fallback;
        if (!it->is_boolean())
            return Fail(field + "." + key, "should be true or false");
        return it->get<bool>();
    }

    // An array member (missing: empty); every element must be an object unless told.
    Result<json> Array(json const& object, std::string const& key, std::string const& field) const
    {
        auto it = object.find(key);
        if (it == object.end())
            return json::array();
        if (!it->is_array())
            return Fail(field + "." + key, "should be an array");
        return *it;
    }

private:
    std::string _source;
};

Result<std::array<float, 4>> KeyValue(Reader const& reader, json const& value, AnimProperty property, std::string const& field)
{
    std::array<float, 4> out {};
    if (property == AnimProperty::Color) {
        if (value.is_string()) {
            std::string const text = value.get<std::string>();
            if ((text.size() != 7 && text.size() != 9) || text[0] != '#' ||
                text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
                return reader.Fail(field, "should be \"#RRGGBB\" or \"#RRGGBBAA\"");
            for (size_t i = 0; i < 4; ++i)
                out[i] = i * 2 + 1 < text.size() ? static_cast<float>(std::stoi(text.substr(i * 2 + 1, 2), nullptr, 16)) / 255.0f : 1.0f;
            return out;
        }
        if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
            out[3] = 1;
            for (size_t i = 0; i < value.size(); ++i) {
                if (!value[i].is_number())
                    return reader.Fail(field, "colour parts should be numbers");
                out[i] = value[i].get<float>();
            }
            return out;
        }
        return reader.Fail(field, "should be a colour: \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
    }
    if (value.is_boolean()) {
        out[0] = value.get<bool>() ? 1.0f : 0.0f;
        return out;
    }
    if (!value.is_number())
        return reader.Fail(field, "should be a number");
    out[0] = value.get<float>();
    return out;
}

// end: where the track's last value stops showing (a frame sequence shows its last frame for
// a whole frame).
Result<AnimationTrack> ReadTrack(Reader const& reader, json const& entry, std::string const& field, float& end)
{
    if (!entry.is_object())
        return reader.Fail(field, "should be an object");
    AnimationTrack track;
    track.path = TRY(reader.String(entry, "path", field, false));
    std::string const property = TRY(reader.String(entry, "property", field, true));
    auto parsed = ParseProperty(property);
    if (!parsed)
        return reader.Fail(field + ".property", "unknown property '" + property + "'");
    track.property = *parsed;

    json const sprites = TRY(reader.Array(entry, "sprites", field));
    for (size_t i = 0; i < sprites.size(); ++i) {
        if (!sprites[i].is_string())
            return reader.Fail(field + ".sprites[" + std::to_string(i) + "]", "should be a sprite name");
        track.sprites.push_back(sprites[i].get<std::string>());
    }
    if (entry.contains("fps")) {
        // Frames one after another: no keys needed.
        float const fps = TRY(reader.Number(entry, "fps", field, true));
        if (fps <= 0)
            return reader.Fail(field + ".fps", "should be above 0");
        for (size_t i = 0; i < track.sprites.size(); ++i)
            track.keys.push_back({ static_cast<float>(i) / fps, { static_cast<float>(i), 0, 0, 0 }, Ease::Linear, true });
        end = static_cast<float>(track.sprites.size()) / fps;
    }
    json const keys = TRY(reader.Array(entry, "keys", field));
    for (size_t k = 0; k < keys.size(); ++k) {
        std::string const keyField = field + ".keys[" + std::to_string(k) + "]";
        if (!keys[k].is_object())
            return reader.Fail(keyField, "should be an object with t and v");
        Keyframe key;
        key.time = TRY(reader.Number(keys[k], "t", keyField, true));
        if (!keys[k].contains("v"))
            return reader.Fail(keyField + ".v", "missing");
        key.value = TRY(KeyValue(reader, keys[k]["v"], track.property, keyField + ".v"));
        std::string const ease = TRY(reader.String(keys[k], "ease", keyField, false, "linear"));
        if (ease == "hold") {
            key.hold = true;
        } else {
            auto found = std::find_if(std::begin(kEases), std::end(kEases), [&](EaseEntry const& e) { return e.name == ease; });
            if (found == std::end(kEases))
                return reader.Fail(keyField + ".ease", "unknown ease '" + ease + "'");
            key.ease = found->ease;
        }
        track.keys.push_back(key);
    }
    if (track.keys.empty())
        return reader.Fail(field + ".keys", "a track needs keys (or sprites and fps)");
    if (track.property == AnimProperty::SpriteFrame && track.sprites.empty())
        return reader.Fail(field + ".sprites", "a sprite track needs its sprites");
    std::stable_sort(track.keys.begin(), track.keys.end(), [](Keyframe const& a, Keyframe const& b) { return a.time < b.time; });
    end = std::max(end, track.keys.back().time);
    return track;
}

Result<std::shared_ptr<AnimationClip const>> ReadClip(
    Reader const& reader, std::string const& name, json const& entry, std::string const& field)
{
    if (!entry.is_object())
        return reader.Fail(field, "should be an object");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = TRY(reader.Number(entry, "length", field, false));
    if (clip->length < 0)
        return reader.Fail(field + ".length", "should not be negative");
    clip->loop = TRY(reader.Bool(entry, "loop", field, false));
    float end = 0;
    json const tracks = TRY(reader.Array(entry, "tracks", field));
    for (size_t t = 0; t < tracks.size(); ++t)
        clip->tracks.push_back(TRY(ReadTrack(reader, tracks[t], field + ".tracks[" + std::to_string(t) + "]", end)));
    json const events = TRY(reader.Array(entry, "events", field));
    for (size_t e = 0; e < events.size(); ++e) {
        std::string const eventField = field + ".events[" + std::to_string(e) + "]";
        if (!events[e].is_object())
            return reader.Fail(eventField, "should be an object with t and name");
        AnimationEventKey event;
        event.time = TRY(reader.Number(events[e], "t", eventField, true));
        event.name = TRY(reader.String(events[e], "name", eventField, true));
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

Result<AnimatorTransition> ReadTransition(Reader const& reader, json const& entry, std::string const& field)
{
    if (!entry.is_object())
        return reader.Fail(field, "should be an object");
    AnimatorTransition transition;
    transition.to = TRY(reader.String(entry, "to", field, true));
    if (entry.contains("exitTime")) {
        transition.hasExitTime = true;
        transition.exitTime = TRY(reader.Number(entry, "exitTime", field, true));
    }
    transition.canTransitionToSelf = TRY(reader.Bool(entry, "canTransitionToSelf", field, false));
    json const conditions = TRY(reader.Array(entry, "conditions", field));
    for (size_t c = 0; c < conditions.size(); ++c) {
        std::string const conditionField = field + ".conditions[" + std::to_string(c) + "]";
        if (!conditions[c].is_object())
            return reader.Fail(conditionField, "should be an object");
        AnimatorCondition condition;
        condition.parameter = TRY(reader.String(conditions[c], "parameter", conditionField, true));
        std::string const mode = TRY(reader.String(conditions[c], "mode", conditionField, true));
        static std::map<std::string, ConditionMode, std::less<>> const modes {
            { "if", ConditionMode::If },
            { "ifNot", ConditionMode::IfNot },
            { "greater", ConditionMode::Greater },
            { "less", ConditionMode::Less },
            { "trigger", ConditionMode::Trigger },
        };
        auto found = modes.find(mode);
        if (found == modes.end())
            return reader.Fail(conditionField + ".mode", "should be if, ifNot, greater, less or trigger");
        condition.mode = found->second;
        condition.threshold = TRY(reader.Number(
            conditions[c], "threshold", conditionField, condition.mode == ConditionMode::Greater || condition.mode == ConditionMode::Less));
        transition.conditions.push_back(std::move(condition));
    }
    return transition;
}

Result<std::shared_ptr<AnimatorController>> ReadController(Reader const& reader, json const& root)
{
    if (!root.is_object())
        return reader.Fail("(top)", "should be an object");
    auto controller = std::make_shared<AnimatorController>();

    json const parameters = TRY(reader.Array(root, "parameters", "(top)"));
    for (size_t p = 0; p < parameters.size(); ++p) {
        std::string const field = "parameters[" + std::to_string(p) + "]";
        if (!parameters[p].is_object())
            return reader.Fail(field, "should be an object");
        std::string const name = TRY(reader.String(parameters[p], "name", field, true));
        std::string const type = TRY(reader.String(parameters[p], "type", field, true));
        ParameterType parameterType;
        if (type == "bool")
            parameterType = ParameterType::Bool;
        else if (type == "float")
            parameterType = ParameterType::Float;
        else if (type == "trigger")
            parameterType = ParameterType::Trigger;
        else
            return reader.Fail(field + ".type", "should be bool, float or trigger");
        float fallback = 0;
        if (auto it = parameters[p].find("default"); it != parameters[p].end()) {
            if (it->is_boolean())
                fallback = it->get<bool>() ? 1.0f : 0.0f;
            else if (it->is_number())
                fallback = it->get<float>();
            else
                return reader.Fail(field + ".default", "should be a number or true/false");
        }
        if (controller->ParameterIndex(name) >= 0)
            return reader.Fail(field + ".name", "'" + name + "' is used twice");
        controller->AddParameter(name, parameterType, fallback);
    }

    std::map<std::string, std::shared_ptr<AnimationClip const>, std::less<>> clips;
    if (auto it = root.find("clips"); it != root.end()) {
        if (!it->is_object())
            return reader.Fail("clips", "should be an object of clips by name");
        for (auto const& [name, entry] : it->items())
            clips[name] = TRY(ReadClip(reader, name, entry, "clips." + name));
    }

    json const states = TRY(reader.Array(root, "states", "(top)"));
    for (size_t s = 0; s < states.size(); ++s) {
        std::string const field = "states[" + std::to_string(s) + "]";
        if (!states[s].is_object())
            return reader.Fail(field, "should be an object");
        std::string const name = TRY(reader.String(states[s], "name", field, true));
        std::string const clipName = TRY(reader.String(states[s], "clip", field, true));
        auto clip = clips.find(clipName);
        if (clip == clips.end())
            return reader.Fail(field + ".clip", "no clip '" + clipName + "'");
        auto& state = controller->AddState(name, clip->second);
        state.speed = TRY(reader.Number(states[s], "speed", field, false, 1));
        state.speedParameter = TRY(reader.String(states[s], "speedParameter", field, false));
        json const transitions = TRY(reader.Array(states[s], "transitions", field));
        for (size_t t = 0; t < transitions.size(); ++t)
            state.transitions.push_back(TRY(ReadTransition(reader, transitions[t], field + ".transitions[" + std::to_string(t) + "]")));
    }
    json const any = TRY(reader.Array(root, "anyState", "(top)"));
    for (size_t t = 0; t < any.size(); ++t)
        controller->anyStateTransitions.push_back(TRY(ReadTransition(reader, any[t], "anyState[" + std::to_string(t) + "]")));
    controller->defaultState = TRY(reader.String(root, "defaultState", "(top)", false));

    if (auto valid = controller->Validate(); valid.IsError())
        return reader.Wrap(valid.GetError());
    return controller;
}

} // namespace

Result<std::shared_ptr<AnimatorController>> AnimatorController::FromJson(json const& root, std::string const& source)
{
    return ReadController(Reader(source), root);
}

Result<std::shared_ptr<AnimatorController>> AnimatorController::Load(std::filesystem::path const& file)
{
    std::ifstream in(file);
    if (!in)
        return Error::Make("cannot open " + file.string());
    json root = json::parse(in, nullptr, false);
    if (root.is_discarded())
        return Error::Make(file.string() + ": not valid JSON");
    return FromJson(root, file.string());
}

} // namespace engine
