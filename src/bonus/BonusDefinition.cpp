#include "bonus/BonusDefinition.h"

#include "engine/ui/TextPresets.h"
#include "slots/machines/MachineDefinition.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <sstream>

namespace {

using engine::Error;
using engine::Result;
using json = nlohmann::json;

constexpr int kMaxObjects = 30;
constexpr int kMinGraves = 5;
constexpr int kMaxGraves = 15;
constexpr int kMaxArrows = 4;

std::string Join(std::string const& path, std::string_view key) { return path + "." + std::string(key); }
std::string At(std::string const& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

std::string NumberText(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

template<size_t N>
std::string Names(std::array<std::string_view, N> const& names)
{
    std::string text;
    for (auto const name : names)
        text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

std::string AllMillNames()
{
    std::string text;
    for (int i = 0; i < kCSLFBGRewardTypeCount; ++i)
        text += (text.empty() ? "" : ", ") + std::string(CSLFBGRewardTypeName(static_cast<CSLFBGRewardTypes>(i)));
    return text;
}

std::string AllGraveNames()
{
    std::string text;
    for (int i = 0; i < kCSZLBGRewardTypeCount; ++i)
        text += (text.empty() ? "" : ", ") + std::string(CSZLBGRewardTypeName(static_cast<CSZLBGRewardTypes>(i)));
    return text;
}

// Reads one "bonus" object with the file and field in every message.
class Reader {
public:
    explicit Reader(std::string file)
        : _file(std::move(file))
    {
    }

    Error Fail(std::string const& field, std::string const& message) const { return Error::Make(_file + ": " + field + ": " + message); }

    Result<void> Object(json const& value, std::string const& path, std::initializer_list<std::string_view> allowed) const
    {
        if (!value.is_object())
            return Fail(path, "expected an object");
        for (auto const& [key, member] : value.items())
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
                return Fail(Join(path, key), "unknown key");
        return engine::Ok();
    }

    Result<json const*> Member(json const& object, std::string const& path, std::string_view key, bool required) const
    {
        auto const it = object.find(key);
        if (it == object.end()) {
            if (required)
                return Fail(Join(path, key), "missing");
            return static_cast<json const*>(nullptr);
        }
        return &*it;
    }

    Result<std::string> String(
        json const& object, std::string const& path, std::string_view key, std::optional<std::string> fallback = std::nullopt) const
    {
        json const* value = TRY(Member(object, path, key, !fallback.has_value()));
        if (!value)
            return *fallback;
        return StringValue(*value, Join(path, key));
    }

    Result<std::string> StringValue(json const& value, std::string const& field) const
    {
        if (!value.is_string())
            return Fail(field, "expected a string");
        if (value.get_ref<std::string const&>().empty())
            return Fail(field, "must not be empty");
        return value.get<std::string>();
    }

    Result<double> Number(
        json const& object, std::string const& path, std::string_view key, double min, std::optional<double> fallback = std::nullopt) const
    {
        json const* value = TRY(Member(object, path, key, !fallback.has_value()));
        if (!value)
            return *fallback;
        std::string const field = Join(path, key);
        if (!value->is_number())
            return Fail(field, "expected a number");
        double const number = value->get<double>();
        if (!std::isfinite(number))
            return Fail(field, "expected a finite number");
        if (number < min)
            return Fail(field, NumberText(number) + " is below " + NumberText(min));
        return number;
    }

    Result<int> Integer(json const& object, std::string const& path, std::string_view key, int min, int max,
        std::optional<int> fallback = std::nullopt) const
    {
        json const* value = TRY(Member(object, path, key, !fallback.has_value()));
        if (!value)
            return *fallback;
        std::string const field = Join(path, key);
        if (!value->is_number_integer())
            return Fail(field, "expected a whole number");
        auto const number = value->get<int64_t>();
        if (number < min || number > max)
            return Fail(field, std::to_string(number) + " outside " + std::to_string(min) + ".." + std::to_string(max));
        return static_cast<int>(number);
    }

    Result<bool> Bool(json const& object, std::string const& path, std::string_view key, bool fallback) const
    {
        json const* value = TRY(Member(object, path, key, false));
        if (!value)
            return fallback;
        if (!value->is_boolean())
            return Fail(Join(path, key), "expected true or false");
        return value->get<bool>();
    }

    Result<json const*> Array(json const& object, std::string const& path, std::string_view key, bool required, size_t minSize) const
    {
        json const* value = TRY(Member(object, path, key, required));
        if (!value)
            return value;
        if (!value->is_array())
            return Fail(Join(path, key), "expected an array");
        if (value->size() < minSize)
            return Fail(Join(path, key), "needs at least " + std::to_string(minSize) + (minSize == 1 ? " entry" : " entries"));
        return value;
    }

    Result<std::vector<std::string>> Sprites(json const& object, std::string const& path, std::string_view key) const
    {
        json const* list = TRY(Array(object, path, key, false, 1));
        std::vector<std::string> sprites;
        if (!list)
            return sprites;
        for (size_t i = 0; i < list->size(); ++i)
            sprites.push_back(TRY(StringValue((*list)[i], At(Join(path, key), i))));
        return sprites;
    }

    Result<std::string> Gradient(json const& object, std::string const& path) const
    {
        std::string const name = TRY(String(object, path, "gradient", std::string("Gold")));
        if (!engine::TextPresets::Find(name)) {
            std::string known;
            for (auto const& preset : engine::TextPresets::Names())
                known += (known.empty() ? "" : ", ") + preset;
            return Fail(Join(path, "gradient"), "'" + name + "' is not one of " + known);
        }
        return name;
    }

private:
    std::string _file;
};

std::vector<std::string> NumberedFrames(std::string const& prefix, int count)
{
    std::vector<std::string> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(prefix + std::to_string(i));
    return frames;
}

Result<BonusRandomSettings::RandomData> PickReward(Reader const& reader, json const& record, std::string const& path)
{
    TRY_VOID(reader.Object(record, path, { "type", "value", "amount", "text", "gradient", "sprite", "frames", "duration", "notes" }));
    auto data = std::make_shared<CSBonusRewardData>();
    std::string const typeName = TRY(reader.String(record, path, "type"));
    auto const type = ParseBonusRewardType(typeName);
    if (!type)
        return reader.Fail(Join(path, "type"), "'" + typeName + "' is not one of Coins, FreeSpins, Multiplier, Stop");
    data->type = *type;
    data->_reward = TRY(reader.Number(record, path, "value", 0));
    int const amount = TRY(reader.Integer(record, path, "amount", 0, kMaxObjects));
    json const* text = TRY(reader.Member(record, path, "text", false));
    if (text) {
        if (!text->is_string())
            return reader.Fail(Join(path, "text"), "expected a string");
        data->_text = text->get<std::string>();
    }
    data->gradient = TRY(reader.Gradient(record, path));
    data->sprite = TRY(reader.String(record, path, "sprite", std::string()));
    data->animationData.frames = TRY(reader.Sprites(record, path, "frames"));
    data->animationData.duration = static_cast<float>(TRY(reader.Number(record, path, "duration", 0, 0.5)));
    return BonusRandomSettings::RandomData { std::move(data), amount };
}

Result<void> Pick(Reader const& reader, json const& root, std::string const& path, BonusDefinition& out)
{
    TRY_VOID(reader.Object(root, path,
        { "game", "art", "notes", "objects", "title", "deal", "giveInitialFreeSpins", "rewards", "openFrames", "openDuration" }));
    auto& pick = out.pick;
    pick.objects = TRY(reader.Integer(root, path, "objects", 1, kMaxObjects));
    pick.title = TRY(reader.String(root, path, "title", pick.title));
    if (pick.title.empty())
        return reader.Fail(Join(path, "title"), "must not be empty");
    std::string const deal = TRY(reader.String(root, path, "deal"));
    if (deal == "On")
        pick.deal = CSSwitch::On;
    else if (deal == "Off")
        pick.deal = CSSwitch::Off;
    else
        return reader.Fail(Join(path, "deal"), "'" + deal + "' is not one of On, Off");
    pick.giveInitialFreeSpins = TRY(reader.Bool(root, path, "giveInitialFreeSpins", true));
    json const* rewards = TRY(reader.Array(root, path, "rewards", true, 1));
    for (size_t i = 0; i < rewards->size(); ++i)
        pick.rewards.push_back(TRY(PickReward(reader, (*rewards)[i], At(Join(path, "rewards"), i))));
    pick.open.frames = TRY(reader.Sprites(root, path, "openFrames"));
    if (pick.open.frames.empty())
        pick.open.frames = NumberedFrames(out.art + "/pick_open_", 8);
    pick.open.duration = static_cast<float>(TRY(reader.Number(root, path, "openDuration", 0, 0.5)));
    if (pick.open.duration <= 0)
        return reader.Fail(Join(path, "openDuration"), "must be above 0");
    return engine::Ok();
}

Result<void> Mill(Reader const& reader, json const& root, std::string const& path, BonusDefinition& out)
{
    TRY_VOID(reader.Object(root, path, { "game", "art", "notes", "segments", "arrows" }));
    auto& mill = out.mill;
    mill.arrows = TRY(reader.Integer(root, path, "arrows", 1, kMaxArrows));
    json const* segments = TRY(reader.Array(root, path, "segments", true, 1));
    for (size_t i = 0; i < segments->size(); ++i) {
        std::string const field = At(Join(path, "segments"), i);
        std::string const name = TRY(reader.StringValue((*segments)[i], field));
        auto const type = ParseCSLFBGRewardType(name);
        if (!type)
            return reader.Fail(field, "'" + name + "' is not one of " + AllMillNames());
        mill.segments.push_back(*type);
    }
    // Arrows stand three segments apart and must not meet again around the wheel.
    size_t const needed = static_cast<size_t>(3 * mill.arrows);
    if (mill.segments.size() < needed)
        return reader.Fail(Join(path, "segments"),
            std::to_string(mill.segments.size()) + " segments for " + std::to_string(mill.arrows) +
                " arrows three segments apart; needs at least " + std::to_string(needed));
    return engine::Ok();
}

Result<void> Graves(Reader const& reader, json const& root, std::string const& path, BonusDefinition& out)
{
    TRY_VOID(reader.Object(root, path, { "game", "art", "notes", "graves", "hands" }));
    auto& graves = out.graves;
    graves.graves = TRY(reader.Integer(root, path, "graves", kMinGraves, kMaxGraves));
    json const* hands = TRY(reader.Array(root, path, "hands", true, 1));
    for (size_t i = 0; i < hands->size(); ++i) {
        std::string const handPath = At(Join(path, "hands"), i);
        json const& record = (*hands)[i];
        TRY_VOID(reader.Object(record, handPath, { "rewards", "frames", "duration", "notes" }));
        GraveHandDefinition hand;
        json const* rewards = TRY(reader.Array(record, handPath, "rewards", true, 1));
        for (size_t k = 0; k < rewards->size(); ++k) {
            std::string const field = At(Join(handPath, "rewards"), k);
            std::string const name = TRY(reader.StringValue((*rewards)[k], field));
            auto const type = ParseCSZLBGRewardType(name);
            if (!type)
                return reader.Fail(field, "'" + name + "' is not one of " + AllGraveNames());
            hand.rewards.push_back(*type);
        }
        hand.rise.frames = TRY(reader.Sprites(record, handPath, "frames"));
        if (hand.rise.frames.empty())
            hand.rise.frames = NumberedFrames(out.art + "/hand_", 8);
        hand.rise.duration = static_cast<float>(TRY(reader.Number(record, handPath, "duration", 0, 0.6)));
        graves.hands.push_back(std::move(hand));
    }
    return engine::Ok();
}

Result<void> Sevens(Reader const& reader, json const& root, std::string const& path, BonusDefinition& out)
{
    TRY_VOID(reader.Object(root, path, { "game", "art", "notes", "awards" }));
    json const* awards = TRY(reader.Array(root, path, "awards", true, 1));
    for (size_t i = 0; i < awards->size(); ++i) {
        std::string const awardPath = At(Join(path, "awards"), i);
        json const& record = (*awards)[i];
        TRY_VOID(reader.Object(record, awardPath, { "symbols", "freeSpins", "coins", "multiplier", "notes" }));
        int const symbols = TRY(reader.Integer(record, awardPath, "symbols", 3, 5));
        auto& slot = out.sevens.bySymbols[static_cast<size_t>(symbols)];
        if (slot)
            return reader.Fail(Join(awardPath, "symbols"), std::to_string(symbols) + " has an award already");
        CSCSBonusGameSettings award;
        award.freeSpins = TRY(reader.Integer(record, awardPath, "freeSpins", 0, 1000));
        award.coins = static_cast<float>(TRY(reader.Number(record, awardPath, "coins", 0)));
        award.multiplier = TRY(reader.Integer(record, awardPath, "multiplier", 1, 100));
        slot = award;
    }
    return engine::Ok();
}

} // namespace

std::string_view BonusGameKindName(BonusGameKind kind)
{
    switch (kind) {
    case BonusGameKind::Pick: return "pick";
    case BonusGameKind::Mill: return "mill";
    case BonusGameKind::Graves: return "graves";
    case BonusGameKind::SevensAward: return "sevens-award";
    }
    return "?";
}

CSCSBonusGameSettings SevensAwardDefinition::ForBonusSymbols(int n) const
{
    int const capped = std::min(n, 5);
    if (capped < 0)
        return {};
    return bySymbols[static_cast<size_t>(capped)].value_or(CSCSBonusGameSettings {});
}

EgyptTreasureBonusSetting BonusDefinition::PickSettingsFor(int bonusSymbols)
{
    int const n = std::min(bonusSymbols, 5);
    if (n < 3)
        return EgyptTreasureBonusSetting::Zero();
    return { n, 0, n - 2 };
}

CSLFBonusGameSettings BonusDefinition::MillSettingsFor(int bonusSymbols)
{
    switch (std::min(bonusSymbols, 5)) {
    case 3: return { 3, 0, 5 };
    case 4: return { 4, 0, 7 };
    case 5: return { 5, 0, 10 };
    default: return CSLFBonusGameSettings::Zero();
    }
}

int BonusDefinition::GraveCountFor(int bonusSymbols)
{
    int const n = std::min(bonusSymbols, 5);
    return n == 4 || n == 5 ? n : 3;
}

Result<BonusDefinition> ParseBonusDefinition(json const& bonus, std::string const& file, std::string const& machineName)
{
    Reader const reader(file);
    std::string const path = "bonus";
    if (!bonus.is_object())
        return reader.Fail(path, "expected an object");
    BonusDefinition out;
    std::string const game = TRY(reader.String(bonus, path, "game"));
    std::string lower = machineName;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    out.art = TRY(reader.String(bonus, path, "art", lower));
    if (game == "pick") {
        out.game = BonusGameKind::Pick;
        TRY_VOID(Pick(reader, bonus, path, out));
    } else if (game == "mill") {
        out.game = BonusGameKind::Mill;
        TRY_VOID(Mill(reader, bonus, path, out));
    } else if (game == "graves") {
        out.game = BonusGameKind::Graves;
        TRY_VOID(Graves(reader, bonus, path, out));
    } else if (game == "sevens-award") {
        out.game = BonusGameKind::SevensAward;
        TRY_VOID(Sevens(reader, bonus, path, out));
    } else {
        return reader.Fail(Join(path, "game"), "'" + game + "' is not one of pick, mill, graves, sevens-award");
    }
    return out;
}

Result<std::optional<BonusDefinition>> LoadBonusDefinition(MachineDefinition const& machine)
{
    if (machine.bonus.is_null())
        return std::optional<BonusDefinition>();
    auto parsed = ParseBonusDefinition(machine.bonus, machine.file.string(), machine.name);
    if (parsed.IsError())
        return parsed.GetError();
    return std::optional<BonusDefinition>(std::move(parsed).Value());
}
