#include "slots/machines/MachineLoader.h"

#include "engine/core/JsonReader.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <memory>

using engine::Error;
using engine::JsonDocument;
using engine::JsonNode;
using engine::NumberRange;
using engine::NumberText;
using engine::Result;

namespace {

constexpr std::array<std::string_view, 9> kControllers {
    "CSReels",
    "CSPirateReels",
    "CSSpaceReels",
    "CSGreeceReels",
    "EgyptTestReel",
    "CSLFReels",
    "CSRomeReels",
    "CSCSReels",
    "CSZLReel",
};
constexpr std::array<std::string_view, 4> kBottomPanels { "CSBottomPanel", "CSLFBottomPanel", "CSCSBottomPanel", "CSZLBottomPanel" };
constexpr std::array<std::string_view, 4> kTopPanels { "CSTopPanel", "CSLFTopPanel", "CSCSTopPanel", "CSZLTopPanel" };

// Designer limits (docs/machines.md). A line pays at most kMaxPayFactor times the line bet;
// weights stay far from the float range so their sum is exact enough to draw from.
constexpr double kMaxPayFactor = 100'000;
constexpr double kMaxWeight = 1'000'000;
constexpr double kMaxWeightSum = 1'000'000'000;
constexpr double kMaxWinMultiplier = 100'000;
constexpr double kMaxSeconds = 60;
constexpr int64_t kAnyWholeMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kAnyWholeMax = std::numeric_limits<int64_t>::max();

// A type by name ("Symbol_5") or by its number (6), as remote configuration writes it.
Result<CSSymbolType> SymbolType(JsonNode const& value)
{
    if (value.IsString()) {
        std::string const name = TRY(value.AsString(engine::EmptyText::Allow));
        auto const type = ParseSymbolType(name);
        if (!type)
            return value.Fail("unknown symbol type '" + name + "'");
        return *type;
    }
    if (value.Raw().is_number_integer())
        return static_cast<CSSymbolType>(TRY(value.AsInteger<int64_t>(0, kSymbolTypeCount - 1)));
    return value.Fail("expected a symbol type name or number");
}

// { "framesPrefix": "egypt/symbol_3_win_", "frameCount": 8, "duration": 0.8, "delay": 0 }
// names the frames prefix0 .. prefix7; { "frames": [ ... ] } lists them instead.
Result<CSAnimationData> Animation(JsonNode const& value)
{
    TRY_VOID(value.ExpectObject({ "framesPrefix", "frameCount", "frames", "duration", "delay" }));
    CSAnimationData animation;
    bool const hasPrefix = value.Has("framesPrefix");
    bool const hasList = value.Has("frames");
    if (hasPrefix == hasList)
        return value.Fail("needs either framesPrefix with frameCount or a frames list");
    if (hasPrefix) {
        std::string const prefix = TRY(value.String("framesPrefix"));
        int const count = TRY(value.Integer("frameCount", 1, 1000));
        for (int i = 0; i < count; ++i)
            animation.frames.push_back(prefix + std::to_string(i));
    } else {
        if (auto const frameCount = value.Find("frameCount"))
            return frameCount->Fail("only goes with framesPrefix");
        for (JsonNode const& frame : TRY(value.Array("frames", 1))) {
            if (!frame.IsString() || frame.Raw().get_ref<std::string const&>().empty())
                return frame.Fail("expected a sprite name");
            animation.frames.push_back(frame.Raw().get<std::string>());
        }
    }
    animation.duration = TRY(value.Float("duration", NumberRange::Between(0, kMaxSeconds)));
    animation.delay = TRY(value.Float("delay", NumberRange::Between(0, kMaxSeconds), 0.0f));
    return animation;
}

Result<void> Symbols(JsonNode const& root, MachineDefinition& machine)
{
    for (JsonNode const& value : TRY(root.Array("symbols", 1))) {
        TRY_VOID(value.ExpectObject({ "type", "sprite", "win", "particle", "reward", "substitutesForWild", "expand", "expandStay" }));
        CSSymbolData symbol;
        JsonNode const type = TRY(value.Member("type"));
        symbol.type = TRY(SymbolType(type));
        if (symbol.type == CSSymbolType::SymbolNone)
            return type.Fail("SymbolNone is not a symbol");
        if (machine.FindSymbol(symbol.type))
            return type.Fail(std::string(SymbolTypeName(symbol.type)) + " appears twice");
        symbol.sprite = TRY(value.String("sprite"));
        JsonNode const win = TRY(value.Member("win"));
        symbol.animationData = TRY(Animation(win));
        symbol.particle = TRY(value.String("particle", std::string()));
        for (JsonNode const& reward : TRY(value.Array("reward"))) {
            double const factor = TRY(reward.AsNumber());
            if (factor < 0)
                return reward.Fail("pay factor " + NumberText(factor) + " is negative");
            if (factor > kMaxPayFactor)
                return reward.Fail("pay factor " + NumberText(factor) + " is above " + NumberText(kMaxPayFactor));
            symbol.rule.reward.push_back(static_cast<float>(factor));
        }
        symbol.rule.substitutesForWild = TRY(value.Bool("substitutesForWild", symbol.rule.substitutesForWild));

        for (auto const key : { std::string_view("expand"), std::string_view("expandStay") }) {
            auto const expand = value.Find(key);
            if (!expand)
                continue;
            if (symbol.type != CSSymbolType::SymbolWild)
                return expand->Fail("only the wild expands");
            CSSymbolData visuals = symbol;
            visuals.particle.clear();
            visuals.animationData = TRY(Animation(*expand));
            visuals.sprite = visuals.animationData.frames.front();
            (key == "expand" ? machine.wildExpand : machine.wildExpandStay) = std::move(visuals);
        }
        machine.symbols.push_back(std::move(symbol));
    }
    return engine::Ok();
}

Result<void> Weights(JsonNode const& root, MachineDefinition& machine)
{
    double sum = 0;
    for (JsonNode const& value : TRY(root.Array("percents", 1))) {
        TRY_VOID(value.ExpectObject({ "percent", "type" }));
        CSSymbolPercent entry;
        JsonNode const percent = TRY(value.Member("percent"));
        double const weight = TRY(percent.AsNumber());
        if (weight < 0)
            return percent.Fail("weight " + NumberText(weight) + " is negative");
        if (weight > kMaxWeight)
            return percent.Fail("weight " + NumberText(weight) + " is above " + NumberText(kMaxWeight));
        sum += weight;
        entry.percent = static_cast<float>(weight);
        JsonNode const type = TRY(value.Member("type"));
        entry.type = TRY(SymbolType(type));
        if (!machine.FindSymbol(entry.type))
            return type.Fail(std::string(SymbolTypeName(entry.type)) + " has no entry in symbols");
        machine.percents.push_back(entry);
    }
    if (sum > kMaxWeightSum)
        return TRY(root.Member("percents")).Fail("the weights add up to " + NumberText(sum) + ", above " + NumberText(kMaxWeightSum));

    JsonNode const enabled = TRY(root.Member("symbolEnabled"));
    auto const rows = TRY(enabled.AsArray());
    if (rows.size() != machine.percents.size())
        return enabled.Fail(std::to_string(rows.size()) + " rows for " + std::to_string(machine.percents.size()) +
            " weight entries; it needs one row per entry");
    for (size_t i = 0; i < rows.size(); ++i) {
        JsonNode const& row = rows[i];
        if (!row.IsArray() || row.Size() != MachineDefinition::kReels)
            return row.Fail("expected " + std::to_string(MachineDefinition::kReels) + " booleans, one per reel");
        for (size_t reel = 0; reel < row.Size(); ++reel) {
            bool const on = TRY(row.At(reel).AsBool());
            machine.symbolEnabled.SetItem(static_cast<int>(i), static_cast<int>(reel), on);
        }
    }
    for (int reel = 0; reel < MachineDefinition::kReels; ++reel) {
        bool usable = false;
        for (size_t i = 0; i < machine.percents.size(); ++i)
            usable = usable || (machine.symbolEnabled.Item(static_cast<int>(i), reel) && machine.percents[i].percent > 0);
        if (!usable)
            return enabled.Fail("reel " + std::to_string(reel) + " has no enabled entry with a positive weight");
    }
    return engine::Ok();
}

Result<std::vector<CSLine>> Lines(JsonNode const& list)
{
    std::vector<CSLine> lines;
    for (JsonNode const& value : TRY(list.AsArray(1))) {
        TRY_VOID(value.ExpectObject({ "number", "cells", "color", "material" }));
        CSLine line;
        JsonNode const number = TRY(value.Member("number"));
        line.number = TRY(number.AsInteger<int32_t>(1, 1000));
        for (size_t other = 0; other < lines.size(); ++other)
            if (lines[other].number == line.number)
                return number.Fail(std::to_string(line.number) + " is already used by " + list.At(other).Path());
        JsonNode const cellList = TRY(value.Member("cells"));
        auto const cells = TRY(cellList.AsArray());
        if (cells.size() != MachineDefinition::kReels)
            return cellList.Fail(
                std::to_string(cells.size()) + " cells; a line has one per reel (" + std::to_string(MachineDefinition::kReels) + ")");
        for (size_t c = 0; c < cells.size(); ++c) {
            JsonNode const& cell = cells[c];
            if (!cell.IsArray() || cell.Size() != 2)
                return cell.Fail("expected [column, row]");
            auto const whole = [&cell](size_t i) -> Result<int64_t> {
                if (!cell.Raw()[i].is_number_integer())
                    return cell.Fail("expected a whole number");
                return cell.At(i).AsInteger<int64_t>();
            };
            int64_t const column = TRY(whole(0));
            int64_t const row = TRY(whole(1));
            if (column != static_cast<int64_t>(c))
                return cell.Fail(
                    "column " + std::to_string(column) + ", expected " + std::to_string(c) + " (one cell per reel, left to right)");
            if (row < 0 || row >= MachineDefinition::kRows)
                return cell.Fail("row " + std::to_string(row) + " outside 0.." + std::to_string(MachineDefinition::kRows - 1));
            line.line.emplace_back(static_cast<int32_t>(column), static_cast<int32_t>(row));
        }
        line.color = TRY(value.ColorValue("color"));
        line.material = TRY(value.String("material", std::string("payline")));
        lines.push_back(std::move(line));
    }
    return lines;
}

Result<void> Theme(JsonNode const& root, MachineDefinition& machine)
{
    JsonNode const value = TRY(root.Member("theme"));
    TRY_VOID(value.ExpectObject({ "background", "reelFrame", "music", "colors" }));
    machine.theme.background = TRY(value.String("background"));
    machine.theme.reelFrame = TRY(value.String("reelFrame"));
    machine.theme.music = TRY(value.String("music"));
    if (auto const colors = value.Find("colors")) {
        if (!colors->IsObject())
            return colors->Fail("expected an object of name: \"#RRGGBB\"");
        for (auto const& [key, color] : TRY(colors->AsMembers()))
            machine.theme.colors[key] = TRY(color.AsColor());
    }
    return engine::Ok();
}

Result<std::string> Kind(JsonNode const& root, std::string_view key, std::span<const std::string_view> known)
{
    JsonNode const value = TRY(root.Member(key));
    std::string const kind = TRY(value.AsString());
    if (std::find(known.begin(), known.end(), kind) == known.end())
        return value.NotOneOf(kind, known);
    return kind;
}

Result<void> Thresholds(JsonNode const& root, MachineDefinition& machine)
{
    auto const range = NumberRange { 0, kMaxWinMultiplier, true };
    machine.bigWinMultiplier = TRY(root.Float("bigWinMultiplier", range, 7.0f));
    machine.hugeWinMultiplier = TRY(root.Float("hugeWinMultiplier", range, 10.0f));
    machine.megaWinMultiplier = TRY(root.Float("megaWinMultiplier", range, 15.0f));
    if (machine.hugeWinMultiplier < machine.bigWinMultiplier)
        return TRY(root.Member("hugeWinMultiplier"))
            .Fail(NumberText(machine.hugeWinMultiplier) + " is below bigWinMultiplier " + NumberText(machine.bigWinMultiplier));
    if (machine.megaWinMultiplier < machine.hugeWinMultiplier)
        return TRY(root.Member("megaWinMultiplier"))
            .Fail(NumberText(machine.megaWinMultiplier) + " is below hugeWinMultiplier " + NumberText(machine.hugeWinMultiplier));
    return engine::Ok();
}

Result<MachineDefinition> Machine(JsonNode const& root, std::filesystem::path const& fileName, SharedPaylines const& sharedLines)
{
    TRY_VOID(root.ExpectObject({ "name", "displayName", "controller", "bottomPanel", "topPanel", "minBet", "openLevel", "reels", "rows",
        "bigWinMultiplier", "hugeWinMultiplier", "megaWinMultiplier", "theme", "symbols", "percents", "symbolEnabled", "lines", "bonus",
        "freeGames", "controllerSettings", "notes" }));
    MachineDefinition machine;
    machine.file = fileName;
    machine.name = TRY(root.String("name"));
    if (!fileName.stem().empty() && machine.name != fileName.stem().string())
        return TRY(root.Member("name")).Fail("'" + machine.name + "' does not match the file name " + fileName.filename().string());
    machine.displayName = TRY(root.String("displayName"));
    machine.controller = TRY(Kind(root, "controller", kControllers));
    machine.bottomPanel = TRY(Kind(root, "bottomPanel", kBottomPanels));
    machine.topPanel = TRY(Kind(root, "topPanel", kTopPanels));

    machine.minBet = TRY(root.Integer<int32_t>("minBet", 1, 1'000'000'000));
    machine.openLevel = TRY(root.Integer<int32_t>("openLevel", 0, 100000));
    if (int64_t const reels = TRY(root.Integer<int64_t>("reels", kAnyWholeMin, kAnyWholeMax, MachineDefinition::kReels));
        reels != MachineDefinition::kReels)
        return TRY(root.Member("reels"))
            .Fail(std::to_string(reels) + "; every machine has " + std::to_string(MachineDefinition::kReels) + " reels");
    if (int64_t const rows = TRY(root.Integer<int64_t>("rows", kAnyWholeMin, kAnyWholeMax, MachineDefinition::kRows));
        rows != MachineDefinition::kRows)
        return TRY(root.Member("rows"))
            .Fail(std::to_string(rows) + "; every machine shows " + std::to_string(MachineDefinition::kRows) + " rows");

    TRY_VOID(Thresholds(root, machine));
    TRY_VOID(Theme(root, machine));
    TRY_VOID(Symbols(root, machine));
    TRY_VOID(Weights(root, machine));
    if (auto const lines = root.Find("lines")) {
        machine.lines = TRY(Lines(*lines));
    } else {
        if (!sharedLines)
            return root.Fail("lines: missing (and no shared paylines file)");
        auto const& shared = sharedLines();
        if (shared.IsError())
            return shared.GetError();
        machine.lines = shared.Value();
    }

    for (auto const key : { std::string_view("bonus"), std::string_view("freeGames"), std::string_view("controllerSettings") }) {
        auto const reserved = root.Find(key);
        if (!reserved)
            continue;
        TRY_VOID(reserved->ExpectObject());
        (key == "bonus" ? machine.bonus : key == "freeGames" ? machine.freeGames : machine.controllerSettings) = reserved->Raw();
    }
    if (auto const notes = root.Find("notes"))
        machine.notes = notes->Raw();
    return machine;
}

// Reads the shared paylines file at most once, and only for a machine that needs it.
SharedPaylines SharedPaylinesBeside(std::filesystem::path const& machinesDir)
{
    auto cached = std::make_shared<std::optional<Result<std::vector<CSLine>>>>();
    std::filesystem::path const file = SharedPaylinesFile(machinesDir);
    return [cached, file]() -> Result<std::vector<CSLine>> const& {
        if (!*cached)
            cached->emplace(LoadPaylines(file));
        return **cached;
    };
}

Result<MachineDefinition> LoadMachineWith(const std::filesystem::path& path, SharedPaylines const& sharedLines)
{
    std::string const text = TRY(engine::ReadContentFile(path));
    return ParseMachine(text, path, sharedLines);
}

} // namespace

std::filesystem::path SharedPaylinesFile(std::filesystem::path const& machinesDir)
{
    return (machinesDir.empty() ? std::filesystem::path("..") : machinesDir.parent_path()) / "paylines.json";
}

Result<std::vector<CSLine>> ParsePaylines(std::string_view text, std::filesystem::path const& fileName)
{
    JsonDocument const document = TRY(JsonDocument::Parse(text, fileName.string()));
    JsonNode const root = document.Root();
    TRY_VOID(root.ExpectObject({ "lines", "notes" }));
    return Lines(TRY(root.Member("lines")));
}

Result<std::vector<CSLine>> LoadPaylines(std::filesystem::path const& file)
{
    std::string const text = TRY(engine::ReadContentFile(file));
    return ParsePaylines(text, file);
}

Result<MachineDefinition> ParseMachine(std::string_view text, const std::filesystem::path& fileName, SharedPaylines const& sharedLines)
{
    JsonDocument const document = TRY(JsonDocument::Parse(text, fileName.string()));
    return Machine(document.Root(), fileName, sharedLines);
}

Result<MachineDefinition> LoadMachine(const std::filesystem::path& path)
{
    return LoadMachineWith(path, SharedPaylinesBeside(path.parent_path()));
}

Result<std::vector<MachineDefinition>> LoadAllMachines(const std::filesystem::path& dir)
{
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json")
            files.push_back(it->path());
    if (ec)
        return Error::Make(dir.string() + ": cannot list machines (" + ec.message() + ")");
    std::sort(files.begin(), files.end());

    SharedPaylines const sharedLines = SharedPaylinesBeside(dir);
    std::vector<MachineDefinition> machines;
    std::string errors;
    for (auto const& file : files) {
        auto machine = LoadMachineWith(file, sharedLines);
        if (machine.IsError())
            errors += (errors.empty() ? "" : "\n") + machine.GetError().message;
        else
            machines.push_back(std::move(machine).Value());
    }
    if (!errors.empty())
        return Error::Make(errors);
    return machines;
}

std::span<const std::string_view> KnownControllerKinds() { return kControllers; }
std::span<const std::string_view> KnownBottomPanelKinds() { return kBottomPanels; }
std::span<const std::string_view> KnownTopPanelKinds() { return kTopPanels; }
