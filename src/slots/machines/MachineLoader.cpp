#include "slots/machines/MachineLoader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>

using engine::Error;
using engine::Result;
using json = nlohmann::json;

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

std::string Join(std::string const& path, std::string_view key) { return path.empty() ? std::string(key) : path + "." + std::string(key); }

std::string At(std::string const& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

std::string NumberText(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string ListText(std::span<const std::string_view> names)
{
    std::string text;
    for (auto const name : names)
        text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

// Reads one file's JSON with the file name and the field path in every message.
class Reader {
public:
    explicit Reader(std::string file)
        : _file(std::move(file))
    {
    }

    Error Fail(std::string const& field, std::string const& message) const { return Error::Make(_file + ": " + field + ": " + message); }
    Error FailFile(std::string const& message) const { return Error::Make(_file + ": " + message); }

    Result<void> Object(json const& value, std::string const& path, std::initializer_list<std::string_view> allowed) const
    {
        if (!value.is_object())
            return path.empty() ? FailFile("expected an object at the top level") : Fail(path, "expected an object");
        for (auto const& [key, member] : value.items()) {
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
                return Fail(Join(path, key), "unknown key");
        }
        return engine::Ok();
    }

    // The member, or null when it is absent and optional.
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
        if (!value->is_string())
            return Fail(Join(path, key), "expected a string");
        if (value->get_ref<std::string const&>().empty())
            return Fail(Join(path, key), "must not be empty");
        return value->get<std::string>();
    }

    Result<double> Number(json const& value, std::string const& field) const
    {
        if (!value.is_number())
            return Fail(field, "expected a number");
        double const number = value.get<double>();
        if (!std::isfinite(number))
            return Fail(field, "expected a finite number");
        return number;
    }

    Result<double> Number(
        json const& object, std::string const& path, std::string_view key, std::optional<double> fallback = std::nullopt) const
    {
        json const* value = TRY(Member(object, path, key, !fallback.has_value()));
        if (!value)
            return *fallback;
        return Number(*value, Join(path, key));
    }

    Result<int64_t> Integer(json const& value, std::string const& field) const
    {
        if (!value.is_number_integer())
            return Fail(field, "expected a whole number");
        return value.get<int64_t>();
    }

    Result<int64_t> Integer(
        json const& object, std::string const& path, std::string_view key, std::optional<int64_t> fallback = std::nullopt) const
    {
        json const* value = TRY(Member(object, path, key, !fallback.has_value()));
        if (!value)
            return *fallback;
        return Integer(*value, Join(path, key));
    }

    Result<bool> Bool(json const& value, std::string const& field) const
    {
        if (!value.is_boolean())
            return Fail(field, "expected true or false");
        return value.get<bool>();
    }

    Result<json const*> Array(json const& object, std::string const& path, std::string_view key, bool required = true) const
    {
        json const* value = TRY(Member(object, path, key, required));
        if (value && !value->is_array())
            return Fail(Join(path, key), "expected an array");
        return value;
    }

    // A type by name ("Symbol_5") or by its number (6), as remote configuration writes it.
    Result<CSSymbolType> SymbolType(json const& value, std::string const& field) const
    {
        if (value.is_string()) {
            auto const type = ParseSymbolType(value.get_ref<std::string const&>());
            if (!type)
                return Fail(field, "unknown symbol type '" + value.get<std::string>() + "'");
            return *type;
        }
        if (value.is_number_integer()) {
            int64_t const number = value.get<int64_t>();
            if (number < 0 || number >= kSymbolTypeCount)
                return Fail(field, "symbol type " + std::to_string(number) + " outside 0.." + std::to_string(kSymbolTypeCount - 1));
            return static_cast<CSSymbolType>(number);
        }
        return Fail(field, "expected a symbol type name or number");
    }

    // "#RRGGBB" or "#RRGGBBAA".
    Result<engine::Color> Color(json const& value, std::string const& field) const
    {
        if (!value.is_string())
            return Fail(field, "expected a colour \"#RRGGBB\"");
        std::string const& text = value.get_ref<std::string const&>();
        bool const shaped = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
            std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
        if (!shaped)
            return Fail(field, "'" + text + "' is not a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        auto const channel = [&text](size_t at) { return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f; };
        return engine::Color { channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f };
    }

    // { "framesPrefix": "egypt/symbol_3_win_", "frameCount": 8, "duration": 0.8, "delay": 0 }
    // names the frames prefix0 .. prefix7; { "frames": [ ... ] } lists them instead.
    Result<CSAnimationData> Animation(json const& value, std::string const& path) const
    {
        TRY_VOID(Object(value, path, { "framesPrefix", "frameCount", "frames", "duration", "delay" }));
        CSAnimationData animation;
        bool const hasPrefix = value.contains("framesPrefix");
        bool const hasList = value.contains("frames");
        if (hasPrefix == hasList)
            return Fail(path, "needs either framesPrefix with frameCount or a frames list");
        if (hasPrefix) {
            std::string const prefix = TRY(String(value, path, "framesPrefix"));
            int64_t const count = TRY(Integer(value, path, "frameCount"));
            if (count < 1 || count > 1000)
                return Fail(Join(path, "frameCount"), std::to_string(count) + " outside 1..1000");
            for (int64_t i = 0; i < count; ++i)
                animation.frames.push_back(prefix + std::to_string(i));
        } else {
            if (value.contains("frameCount"))
                return Fail(Join(path, "frameCount"), "only goes with framesPrefix");
            json const* frames = TRY(Array(value, path, "frames"));
            if (frames->empty())
                return Fail(Join(path, "frames"), "must not be empty");
            for (size_t i = 0; i < frames->size(); ++i) {
                if (!(*frames)[i].is_string() || (*frames)[i].get_ref<std::string const&>().empty())
                    return Fail(At(Join(path, "frames"), i), "expected a sprite name");
                animation.frames.push_back((*frames)[i].get<std::string>());
            }
        }
        animation.duration = static_cast<float>(TRY(Number(value, path, "duration")));
        animation.delay = static_cast<float>(TRY(Number(value, path, "delay", 0.0)));
        if (animation.duration < 0)
            return Fail(Join(path, "duration"), "must not be negative");
        if (animation.delay < 0)
            return Fail(Join(path, "delay"), "must not be negative");
        return animation;
    }

    Result<void> Symbols(json const& root, MachineDefinition& machine) const
    {
        json const* symbols = TRY(Array(root, "", "symbols"));
        if (symbols->empty())
            return Fail("symbols", "must not be empty");
        for (size_t i = 0; i < symbols->size(); ++i) {
            json const& value = (*symbols)[i];
            std::string const path = At("symbols", i);
            TRY_VOID(Object(value, path, { "type", "sprite", "win", "particle", "reward", "substitutesForWild", "expand", "expandStay" }));
            CSSymbolData symbol;
            json const* type = TRY(Member(value, path, "type", true));
            symbol.type = TRY(SymbolType(*type, Join(path, "type")));
            if (symbol.type == CSSymbolType::SymbolNone)
                return Fail(Join(path, "type"), "SymbolNone is not a symbol");
            if (machine.FindSymbol(symbol.type))
                return Fail(Join(path, "type"), std::string(SymbolTypeName(symbol.type)) + " appears twice");
            symbol.sprite = TRY(String(value, path, "sprite"));
            json const* win = TRY(Member(value, path, "win", true));
            symbol.animationData = TRY(Animation(*win, Join(path, "win")));
            symbol.particle = TRY(String(value, path, "particle", std::string()));
            json const* reward = TRY(Array(value, path, "reward"));
            for (size_t k = 0; k < reward->size(); ++k) {
                double const factor = TRY(Number((*reward)[k], At(Join(path, "reward"), k)));
                if (factor < 0)
                    return Fail(At(Join(path, "reward"), k), "pay factor " + NumberText(factor) + " is negative");
                symbol.rule.reward.push_back(static_cast<float>(factor));
            }
            if (json const* substitutes = TRY(Member(value, path, "substitutesForWild", false)))
                symbol.rule.substitutesForWild = TRY(Bool(*substitutes, Join(path, "substitutesForWild")));

            for (auto const key : { std::string_view("expand"), std::string_view("expandStay") }) {
                json const* expand = TRY(Member(value, path, key, false));
                if (!expand)
                    continue;
                if (symbol.type != CSSymbolType::SymbolWild)
                    return Fail(Join(path, key), "only the wild expands");
                CSSymbolData visuals = symbol;
                visuals.particle.clear();
                visuals.animationData = TRY(Animation(*expand, Join(path, key)));
                visuals.sprite = visuals.animationData.frames.front();
                (key == "expand" ? machine.wildExpand : machine.wildExpandStay) = std::move(visuals);
            }
            machine.symbols.push_back(std::move(symbol));
        }
        return engine::Ok();
    }

    Result<void> Weights(json const& root, MachineDefinition& machine) const
    {
        json const* percents = TRY(Array(root, "", "percents"));
        if (percents->empty())
            return Fail("percents", "must not be empty");
        for (size_t i = 0; i < percents->size(); ++i) {
            std::string const path = At("percents", i);
            json const& value = (*percents)[i];
            TRY_VOID(Object(value, path, { "percent", "type" }));
            CSSymbolPercent entry;
            double const percent = TRY(Number(value, path, "percent"));
            if (percent < 0)
                return Fail(Join(path, "percent"), "weight " + NumberText(percent) + " is negative");
            entry.percent = static_cast<float>(percent);
            json const* type = TRY(Member(value, path, "type", true));
            entry.type = TRY(SymbolType(*type, Join(path, "type")));
            if (!machine.FindSymbol(entry.type))
                return Fail(Join(path, "type"), std::string(SymbolTypeName(entry.type)) + " has no entry in symbols");
            machine.percents.push_back(entry);
        }

        json const* enabled = TRY(Array(root, "", "symbolEnabled"));
        if (enabled->size() != machine.percents.size())
            return Fail("symbolEnabled",
                std::to_string(enabled->size()) + " rows for " + std::to_string(machine.percents.size()) +
                    " weight entries; it needs one row per entry");
        for (size_t i = 0; i < enabled->size(); ++i) {
            std::string const path = At("symbolEnabled", i);
            json const& row = (*enabled)[i];
            if (!row.is_array() || row.size() != MachineDefinition::kReels)
                return Fail(path, "expected " + std::to_string(MachineDefinition::kReels) + " booleans, one per reel");
            for (size_t reel = 0; reel < row.size(); ++reel) {
                bool const on = TRY(Bool(row[reel], At(path, reel)));
                machine.symbolEnabled.SetItem(static_cast<int>(i), static_cast<int>(reel), on);
            }
        }
        for (int reel = 0; reel < MachineDefinition::kReels; ++reel) {
            bool usable = false;
            for (size_t i = 0; i < machine.percents.size(); ++i)
                usable = usable || (machine.symbolEnabled.Item(static_cast<int>(i), reel) && machine.percents[i].percent > 0);
            if (!usable)
                return Fail("symbolEnabled", "reel " + std::to_string(reel) + " has no enabled entry with a positive weight");
        }
        return engine::Ok();
    }

    Result<void> Lines(json const& root, MachineDefinition& machine) const
    {
        json const* lines = TRY(Array(root, "", "lines"));
        if (lines->empty())
            return Fail("lines", "must not be empty");
        for (size_t i = 0; i < lines->size(); ++i) {
            std::string const path = At("lines", i);
            json const& value = (*lines)[i];
            TRY_VOID(Object(value, path, { "number", "cells", "color", "material" }));
            CSLine line;
            int64_t const number = TRY(Integer(value, path, "number"));
            if (number < 1 || number > 1000)
                return Fail(Join(path, "number"), std::to_string(number) + " outside 1..1000");
            line.number = static_cast<int32_t>(number);
            for (size_t other = 0; other < machine.lines.size(); ++other)
                if (machine.lines[other].number == line.number)
                    return Fail(Join(path, "number"), std::to_string(number) + " is already used by " + At("lines", other));
            json const* cells = TRY(Array(value, path, "cells"));
            if (cells->size() != MachineDefinition::kReels)
                return Fail(Join(path, "cells"),
                    std::to_string(cells->size()) + " cells; a line has one per reel (" + std::to_string(MachineDefinition::kReels) + ")");
            for (size_t c = 0; c < cells->size(); ++c) {
                std::string const cellPath = At(Join(path, "cells"), c);
                json const& cell = (*cells)[c];
                if (!cell.is_array() || cell.size() != 2)
                    return Fail(cellPath, "expected [column, row]");
                int64_t const column = TRY(Integer(cell[0], cellPath));
                int64_t const row = TRY(Integer(cell[1], cellPath));
                if (column != static_cast<int64_t>(c))
                    return Fail(cellPath,
                        "column " + std::to_string(column) + ", expected " + std::to_string(c) + " (one cell per reel, left to right)");
                if (row < 0 || row >= MachineDefinition::kRows)
                    return Fail(cellPath, "row " + std::to_string(row) + " outside 0.." + std::to_string(MachineDefinition::kRows - 1));
                line.line.emplace_back(static_cast<int32_t>(column), static_cast<int32_t>(row));
            }
            json const* color = TRY(Member(value, path, "color", true));
            line.color = TRY(Color(*color, Join(path, "color")));
            line.material = TRY(String(value, path, "material", std::string("payline")));
            machine.lines.push_back(std::move(line));
        }
        return engine::Ok();
    }

    Result<void> Theme(json const& root, MachineDefinition& machine) const
    {
        json const& value = *TRY(Member(root, "", "theme", true));
        TRY_VOID(Object(value, "theme", { "background", "reelFrame", "music", "colors" }));
        machine.theme.background = TRY(String(value, "theme", "background"));
        machine.theme.reelFrame = TRY(String(value, "theme", "reelFrame"));
        machine.theme.music = TRY(String(value, "theme", "music"));
        if (json const* colors = TRY(Member(value, "theme", "colors", false))) {
            if (!colors->is_object())
                return Fail("theme.colors", "expected an object of name: \"#RRGGBB\"");
            for (auto const& [key, color] : colors->items())
                machine.theme.colors[key] = TRY(Color(color, "theme.colors." + key));
        }
        return engine::Ok();
    }

    Result<std::string> Kind(json const& root, std::string_view key, std::span<const std::string_view> known) const
    {
        std::string const kind = TRY(String(root, "", key));
        if (std::find(known.begin(), known.end(), kind) == known.end())
            return Fail(std::string(key), "unknown kind '" + kind + "' (known: " + ListText(known) + ")");
        return kind;
    }

    Result<void> Thresholds(json const& root, MachineDefinition& machine) const
    {
        machine.bigWinMultiplier = static_cast<float>(TRY(Number(root, "", "bigWinMultiplier", 7.0)));
        machine.hugeWinMultiplier = static_cast<float>(TRY(Number(root, "", "hugeWinMultiplier", 10.0)));
        machine.megaWinMultiplier = static_cast<float>(TRY(Number(root, "", "megaWinMultiplier", 15.0)));
        if (machine.bigWinMultiplier <= 0)
            return Fail("bigWinMultiplier", "must be above 0");
        if (machine.hugeWinMultiplier < machine.bigWinMultiplier)
            return Fail("hugeWinMultiplier",
                NumberText(machine.hugeWinMultiplier) + " is below bigWinMultiplier " + NumberText(machine.bigWinMultiplier));
        if (machine.megaWinMultiplier < machine.hugeWinMultiplier)
            return Fail("megaWinMultiplier",
                NumberText(machine.megaWinMultiplier) + " is below hugeWinMultiplier " + NumberText(machine.hugeWinMultiplier));
        return engine::Ok();
    }

    Result<MachineDefinition> Machine(json const& root, std::filesystem::path const& fileName) const
    {
        TRY_VOID(Object(root, "",
            { "name", "displayName", "controller", "bottomPanel", "topPanel", "minBet", "openLevel", "reels", "rows", "bigWinMultiplier",
                "hugeWinMultiplier", "megaWinMultiplier", "theme", "symbols", "percents", "symbolEnabled", "lines", "bonus", "freeGames",
                "controllerSettings", "notes" }));
        MachineDefinition machine;
        machine.file = fileName;
        machine.name = TRY(String(root, "", "name"));
        if (!fileName.stem().empty() && machine.name != fileName.stem().string())
            return Fail("name", "'" + machine.name + "' does not match the file name " + fileName.filename().string());
        machine.displayName = TRY(String(root, "", "displayName"));
        machine.controller = TRY(Kind(root, "controller", kControllers));
        machine.bottomPanel = TRY(Kind(root, "bottomPanel", kBottomPanels));
        machine.topPanel = TRY(Kind(root, "topPanel", kTopPanels));

        int64_t const minBet = TRY(Integer(root, "", "minBet"));
        if (minBet < 1 || minBet > 1'000'000'000)
            return Fail("minBet", std::to_string(minBet) + " outside 1..1000000000");
        machine.minBet = static_cast<int32_t>(minBet);
        int64_t const openLevel = TRY(Integer(root, "", "openLevel"));
        if (openLevel < 0 || openLevel > 100000)
            return Fail("openLevel", std::to_string(openLevel) + " outside 0..100000");
        machine.openLevel = static_cast<int32_t>(openLevel);
        if (int64_t const reels = TRY(Integer(root, "", "reels", MachineDefinition::kReels)); reels != MachineDefinition::kReels)
            return Fail("reels", std::to_string(reels) + "; every machine has " + std::to_string(MachineDefinition::kReels) + " reels");
        if (int64_t const rows = TRY(Integer(root, "", "rows", MachineDefinition::kRows)); rows != MachineDefinition::kRows)
            return Fail("rows", std::to_string(rows) + "; every machine shows " + std::to_string(MachineDefinition::kRows) + " rows");

        TRY_VOID(Thresholds(root, machine));
        TRY_VOID(Theme(root, machine));
        TRY_VOID(Symbols(root, machine));
        TRY_VOID(Weights(root, machine));
        TRY_VOID(Lines(root, machine));

        for (auto const key : { std::string_view("bonus"), std::string_view("freeGames"), std::string_view("controllerSettings") }) {
            json const* reserved = TRY(Member(root, "", key, false));
            if (reserved && !reserved->is_object())
                return Fail(std::string(key), "expected an object");
            if (reserved)
                (key == "bonus" ? machine.bonus : key == "freeGames" ? machine.freeGames : machine.controllerSettings) = *reserved;
        }
        if (auto const it = root.find("notes"); it != root.end())
            machine.notes = *it;
        return machine;
    }

private:
    std::string _file;
};

} // namespace

Result<MachineDefinition> ParseMachine(std::string_view text, const std::filesystem::path& fileName)
{
    Reader const reader(fileName.string());
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (json::exception const& e) {
        return reader.FailFile(std::string("not valid JSON: ") + e.what());
    }
    return reader.Machine(root, fileName);
}

Result<MachineDefinition> LoadMachine(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Error::Make(path.string() + ": cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return Error::Make(path.string() + ": cannot be read");
    return ParseMachine(text.str(), path);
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

    std::vector<MachineDefinition> machines;
    std::string errors;
    for (auto const& file : files) {
        auto machine = LoadMachine(file);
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
