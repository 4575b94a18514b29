#include "bonus/BonusDefinition.h"

#include "engine/core/JsonReader.h"
#include "engine/ui/TextPresets.h"
#include "slots/machines/MachineDefinition.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

using engine::Error;
using engine::JsonNode;
using engine::NumberRange;
using engine::Result;
using json = nlohmann::json;

// Designer limits (docs/bonus-format.md): one award never gives more than kMaxFreeSpins free
// spins, kMaxCoins base coins or a multiplier above kMaxMultiplier.
constexpr int kMaxObjects = 30;
constexpr int kMinGraves = 5;
constexpr int kMaxGraves = 15;
constexpr int kMaxArrows = 4;
constexpr int kMaxFreeSpins = 100;
constexpr double kMaxCoins = 1'000'000;
constexpr int kMaxMultiplier = 100;
constexpr double kMaxSeconds = 60;

std::vector<std::string_view> AllMillNames()
{
    std::vector<std::string_view> names;
    for (int i = 0; i < kCSLFBGRewardTypeCount; ++i)
        names.push_back(CSLFBGRewardTypeName(static_cast<CSLFBGRewardTypes>(i)));
    return names;
}

std::vector<std::string_view> AllGraveNames()
{
    std::vector<std::string_view> names;
    for (int i = 0; i < kCSZLBGRewardTypeCount; ++i)
        names.push_back(CSZLBGRewardTypeName(static_cast<CSZLBGRewardTypes>(i)));
    return names;
}

// A list of sprite names; absent: none.
Result<std::vector<std::string>> Sprites(JsonNode const& object, std::string_view key)
{
    std::vector<std::string> sprites;
    if (!object.Has(key))
        return sprites;
    for (JsonNode const& sprite : TRY(object.Array(key, 1)))
        sprites.push_back(TRY(sprite.AsString()));
    return sprites;
}

Result<std::string> Gradient(JsonNode const& object)
{
    std::string const name = TRY(object.String("gradient", std::string("Gold")));
    if (!engine::TextPresets::Find(name)) {
        auto const presets = engine::TextPresets::Names();
        std::vector<std::string_view> known(presets.begin(), presets.end());
        return TRY(object.Member("gradient")).NotOneOf(name, known);
    }
    return name;
}

std::vector<std::string> NumberedFrames(std::string const& prefix, int count)
{
    std::vector<std::string> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(prefix + std::to_string(i));
    return frames;
}

// What a reward record's value may be for its type.
Result<double> RewardValue(JsonNode const& record, BonusRewardType type)
{
    JsonNode const value = TRY(record.Member("value"));
    switch (type) {
    case BonusRewardType::Coins: return value.AsNumber(NumberRange::Between(0, kMaxCoins));
    case BonusRewardType::FreeSpins: {
        double const spins = TRY(value.AsNumber(NumberRange::Between(0, kMaxFreeSpins)));
        if (spins != std::trunc(spins))
            return value.Fail(engine::NumberText(spins) + " is not a whole number of spins");
        return spins;
    }
    case BonusRewardType::Multiplier: return value.AsNumber(NumberRange::Between(0, kMaxMultiplier));
    default: return value.AsNumber(NumberRange::Between(0, kMaxCoins));
    }
}

Result<BonusRandomSettings::RandomData> PickReward(JsonNode const& record)
{
    TRY_VOID(record.ExpectObject({ "type", "value", "amount", "text", "gradient", "sprite", "frames", "duration", "notes" }));
    auto data = std::make_shared<CSBonusRewardData>();
    JsonNode const typeNode = TRY(record.Member("type"));
    std::string const typeName = TRY(typeNode.AsString());
    auto const type = ParseBonusRewardType(typeName);
    if (!type) {
        constexpr std::string_view kTypes[] = { "Coins", "FreeSpins", "Multiplier", "Stop" };
        return typeNode.NotOneOf(typeName, kTypes);
    }
    data->type = *type;
    data->_reward = TRY(RewardValue(record, *type));
    int const amount = TRY(record.Integer("amount", 0, kMaxObjects));
    data->_text = TRY(record.String("text", data->_text, engine::EmptyText::Allow));
    data->gradient = TRY(Gradient(record));
    data->sprite = TRY(record.String("sprite", std::string()));
    data->animationData.frames = TRY(Sprites(record, "frames"));
    data->animationData.duration = TRY(record.Float("duration", NumberRange::Between(0, kMaxSeconds), 0.5f));
    return BonusRandomSettings::RandomData { std::move(data), amount };
}

Result<void> Pick(JsonNode const& root, BonusDefinition& out)
{
    TRY_VOID(root.ExpectObject({ "game", "art", "notes", "startTitle", "startText", "winTitle", "objects", "title", "deal",
        "giveInitialFreeSpins", "rewards", "openFrames", "openDuration" }));
    auto& pick = out.pick;
    pick.objects = TRY(root.Integer("objects", 1, kMaxObjects));
    pick.title = TRY(root.String("title", pick.title));
    constexpr engine::JsonChoice<CSSwitch> kDeals[] = { { "On", CSSwitch::On }, { "Off", CSSwitch::Off } };
    pick.deal = TRY(root.Choice("deal", kDeals));
    pick.giveInitialFreeSpins = TRY(root.Bool("giveInitialFreeSpins", true));
    for (JsonNode const& record : TRY(root.Array("rewards", 1)))
        pick.rewards.push_back(TRY(PickReward(record)));
    pick.open.frames = TRY(Sprites(root, "openFrames"));
    if (pick.open.frames.empty())
        pick.open.frames = NumberedFrames(out.art + "/pick_open_", 8);
    pick.open.duration = TRY(root.Float("openDuration", NumberRange { 0, kMaxSeconds, true }, 0.5f));
    return engine::Ok();
}

Result<void> Mill(JsonNode const& root, BonusDefinition& out)
{
    TRY_VOID(root.ExpectObject({ "game", "art", "notes", "startTitle", "startText", "winTitle", "segments", "arrows" }));
    auto& mill = out.mill;
    mill.arrows = TRY(root.Integer("arrows", 1, kMaxArrows));
    for (JsonNode const& segment : TRY(root.Array("segments", 1))) {
        std::string const name = TRY(segment.AsString());
        auto const type = ParseCSLFBGRewardType(name);
        if (!type)
            return segment.NotOneOf(name, AllMillNames());
        mill.segments.push_back(*type);
    }
    // Arrows stand three segments apart and must not meet again around the wheel.
    size_t const needed = static_cast<size_t>(3 * mill.arrows);
    if (mill.segments.size() < needed)
        return TRY(root.Member("segments"))
            .Fail(std::to_string(mill.segments.size()) + " segments for " + std::to_string(mill.arrows) +
                " arrows three segments apart; needs at least " + std::to_string(needed));
    return engine::Ok();
}

Result<void> Graves(JsonNode const& root, BonusDefinition& out)
{
    TRY_VOID(root.ExpectObject({ "game", "art", "notes", "startTitle", "startText", "winTitle", "graves", "hands" }));
    auto& graves = out.graves;
    graves.graves = TRY(root.Integer("graves", kMinGraves, kMaxGraves));
    for (JsonNode const& record : TRY(root.Array("hands", 1))) {
        TRY_VOID(record.ExpectObject({ "rewards", "frames", "duration", "notes" }));
        GraveHandDefinition hand;
        for (JsonNode const& reward : TRY(record.Array("rewards", 1))) {
            std::string const name = TRY(reward.AsString());
            auto const type = ParseCSZLBGRewardType(name);
            if (!type)
                return reward.NotOneOf(name, AllGraveNames());
            hand.rewards.push_back(*type);
        }
        hand.rise.frames = TRY(Sprites(record, "frames"));
        if (hand.rise.frames.empty())
            hand.rise.frames = NumberedFrames(out.art + "/hand_", 8);
        hand.rise.duration = TRY(record.Float("duration", NumberRange::Between(0, kMaxSeconds), 0.6f));
        graves.hands.push_back(std::move(hand));
    }
    return engine::Ok();
}

Result<void> Sevens(JsonNode const& root, BonusDefinition& out)
{
    TRY_VOID(root.ExpectObject({ "game", "art", "notes", "startTitle", "startText", "winTitle", "awards" }));
    for (JsonNode const& record : TRY(root.Array("awards", 1))) {
        TRY_VOID(record.ExpectObject({ "symbols", "freeSpins", "coins", "multiplier", "notes" }));
        int const symbols = TRY(record.Integer("symbols", 3, 5));
        auto& slot = out.sevens.bySymbols[static_cast<size_t>(symbols)];
        if (slot)
            return TRY(record.Member("symbols")).Fail(std::to_string(symbols) + " has an award already");
        CSCSBonusGameSettings award;
        award.freeSpins = TRY(record.Integer("freeSpins", 0, kMaxFreeSpins));
        award.coins = TRY(record.Float("coins", NumberRange::Between(0, kMaxCoins)));
        award.multiplier = TRY(record.Integer("multiplier", 1, kMaxMultiplier));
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
    JsonNode const root(bonus, file, "bonus");
    TRY_VOID(root.ExpectObject());
    BonusDefinition out;
    std::string lower = machineName;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    JsonNode const game = TRY(root.Member("game"));
    constexpr engine::JsonChoice<BonusGameKind> kGames[] = {
        { "pick", BonusGameKind::Pick },
        { "mill", BonusGameKind::Mill },
        { "graves", BonusGameKind::Graves },
        { "sevens-award", BonusGameKind::SevensAward },
    };
    out.game = TRY(game.AsChoice(kGames));
    out.art = TRY(root.String("art", lower));
    out.startTitle = TRY(root.String("startTitle", "BONUS GAME"));
    out.startText = TRY(root.String("startText", ""));
    out.winTitle = TRY(root.String("winTitle", "BONUS WIN"));
    switch (out.game) {
    case BonusGameKind::Pick: TRY_VOID(Pick(root, out)); break;
    case BonusGameKind::Mill: TRY_VOID(Mill(root, out)); break;
    case BonusGameKind::Graves: TRY_VOID(Graves(root, out)); break;
    case BonusGameKind::SevensAward: TRY_VOID(Sevens(root, out)); break;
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
