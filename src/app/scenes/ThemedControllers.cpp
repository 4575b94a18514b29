#include "app/scenes/ThemedControllers.h"

#include "app/ui/UiKit.h"
#include "bonus/AlertTreasureScript.h"
#include "bonus/AnimatedObject.h"
#include "bonus/BonusDefinition.h"
#include "bonus/CSCSWinAlert.h"
#include "bonus/CSLFBGStartAlert.h"
#include "bonus/CSZLBGStartAlert.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Polyline.h"
#include "slots/engine/CSPaylineRenderer.h"
#include "slots/engine/CSReel.h"
#include "slots/engine/CSReels.h"
#include "slots/engine/CSSymbolTemplate.h"
#include "themed/CSCSReels.h"
#include "themed/CSGreeceReels.h"
#include "themed/CSLFReels.h"
#include "themed/CSPirateReel.h"
#include "themed/CSPirateReels.h"
#include "themed/CSRomeReels.h"
#include "themed/CSSpaceReel.h"
#include "themed/CSSpaceReels.h"
#include "themed/CSSpaceReelsAimation.h"
#include "themed/CSSpaceSymbol.h"
#include "themed/CSZLReel.h"
#include "themed/CSZLSymbol.h"
#include "themed/EgyptTestReel.h"
#include "themed/GreceReel.h"
#include "themed/GreceSymbols.h"
#include "slots/machines/MachineDefinition.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace scenes {

namespace {

constexpr int kMaxFrames = 64;

std::string ArtPrefix(MachineDefinition const& machine)
{
    std::string art = machine.name;
    std::transform(art.begin(), art.end(), art.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return art;
}

// A designer number of the controller's settings; the default when absent or bad.
float Seconds(MachineDefinition const& machine, char const* key, float fallback)
{
    auto const& settings = machine.controllerSettings;
    if (!settings.is_object() || !settings.contains(key))
        return fallback;
    auto const& value = settings.at(key);
    if (!value.is_number() || value.get<double>() < 0) {
        LOG_ERROR(machine.file.string(), ": controllerSettings.", key, ": expected a number of seconds >= 0; ", fallback, " is used");
        return fallback;
    }
    return value.get<float>();
}

// Frames named prefix0, prefix1, ... as long as the sprite library has them.
std::vector<std::string> FramesNamed(engine::World& world, std::string const& prefix)
{
    std::vector<std::string> frames;
    for (int i = 0; i < kMaxFrames && world.Sprites().Has(prefix + std::to_string(i)); ++i)
        frames.push_back(prefix + std::to_string(i));
    return frames;
}

// Each kind's explosion: "<sprite>_explode_0..", else the machine's "<art>/explosion_0..".
std::shared_ptr<std::map<CSSymbolType, CSAnimationData>> Explosions(engine::World& world, MachineDefinition const& machine)
{
    auto explosions = std::make_shared<std::map<CSSymbolType, CSAnimationData>>();
    float const duration = Seconds(machine, "explosionDuration", 0.5f);
    auto const shared = FramesNamed(world, ArtPrefix(machine) + "/explosion_");
    for (auto const& symbol : machine.symbols) {
        CSAnimationData frames;
        frames.frames = FramesNamed(world, symbol.sprite + "_explode_");
        if (frames.frames.empty())
            frames.frames = shared;
        frames.duration = duration;
        (*explosions)[symbol.type] = std::move(frames);
    }
    return explosions;
}

engine::Template SpaceLineTemplate(engine::Vec2 reelArea)
{
    return { "SpacePayline", [reelArea](engine::GameObject& root) {
                root.Rect().Stretch();
                auto& polyline = root.AddComponent<engine::Polyline>();
                polyline.width = 10;
                polyline.join = engine::LineJoin::Round;
                polyline.glow = true;
                polyline.glowWidth = 30;
                polyline.SetEnabled(false);
                auto& renderer = root.AddComponent<CSPaylineRenderer>();
                renderer.line = engine::Handle<engine::Polyline>(&polyline);
                renderer.LayoutCells(reelArea);
            } };
}

void ConfigureRome(CSRomeReels& rome, MachineDefinition const& machine)
{
    rome.exchangeAnimationTime = Seconds(machine, "exchangeAnimationTime", rome.exchangeAnimationTime);
    rome.exchangeScaleAnimationTime = Seconds(machine, "exchangeScaleAnimationTime", rome.exchangeScaleAnimationTime);
    auto const& settings = machine.controllerSettings;
    if (!settings.is_object() || !settings.contains("exchangeType")) {
        LOG_WARNING(machine.file.string(), ": controllerSettings.exchangeType is not set; no symbol is exchanged");
        return;
    }
    auto const& value = settings.at("exchangeType");
    auto const type = value.is_string() ? ParseSymbolType(value.get<std::string>()) : std::nullopt;
    if (!type) {
        LOG_ERROR(
            machine.file.string(), ": controllerSettings.exchangeType: ", value.dump(), " is not a symbol type; no symbol is exchanged");
        return;
    }
    rome.exchangeType = *type;
}

} // namespace

CSReels& AddThemedController(
    engine::GameObject& reelsObject, MachineDefinition const& machine, CSSymbolTemplate& symbols, engine::Vec2 reelArea)
{
    auto const& kind = machine.controller;
    if (kind == "CSPirateReels") {
        auto& pirate = reelsObject.AddComponent<CSPirateReels>();
        pirate.shiftTime = Seconds(machine, "shiftTime", pirate.shiftTime);
        return pirate;
    }
    if (kind == "CSSpaceReels") {
        auto& space = reelsObject.AddComponent<CSSpaceReels>();
        space.fallingDelay = Seconds(machine, "fallingDelay", space.fallingDelay);
        auto& presentation = reelsObject.AddComponent<CSSpaceReelsAimation>();
        presentation.duration = Seconds(machine, "presentationDuration", presentation.duration);
        presentation.paylineRenderer = SpaceLineTemplate(reelArea);
        auto explosions = Explosions(reelsObject.GetWorld(), machine);
        symbols.addSymbol = [explosions](engine::GameObject& cell) -> CSSymbol& {
            auto& symbol = cell.AddComponent<CSSpaceSymbol>();
            symbol.disappearAnimations = explosions;
            return symbol;
        };
        return space;
    }
    if (kind == "CSGreeceReels") {
        symbols.addSymbol = [](engine::GameObject& cell) -> CSSymbol& { return cell.AddComponent<GreceSymbols>(); };
        return reelsObject.AddComponent<CSGreeceReels>();
    }
    if (kind == "EgyptTestReel")
        return reelsObject.AddComponent<EgyptTestReel>();
    if (kind == "CSLFReels")
        return reelsObject.AddComponent<CSLFReels>();
    if (kind == "CSRomeReels") {
        auto& rome = reelsObject.AddComponent<CSRomeReels>();
        ConfigureRome(rome, machine);
        return rome;
    }
    if (kind == "CSCSReels") {
        auto& sevens = reelsObject.AddComponent<CSCSReels>();
        // A "sevens-award" bonus object replaces the award table (a count it leaves out awards
        // nothing); a bad one is logged where the bonus game is built.
        if (auto loaded = LoadBonusDefinition(machine);
            loaded.IsOk() && loaded.Value() && loaded.Value()->game == BonusGameKind::SevensAward)
            for (size_t i = 0; i < sevens.awards.size(); ++i)
                sevens.awards[i] = loaded.Value()->sevens.bySymbols[i + 3].value_or(CSCSBonusGameSettings {});
        return sevens;
    }
    if (kind == "CSZLReel") {
        // Line bursts take the picture of their line: "<art>/line_frame_<number>".
        std::vector<engine::SpritePtr> frames;
        auto& world = reelsObject.GetWorld();
        for (auto const& line : machine.lines) {
            std::string const name = ArtPrefix(machine) + "/line_frame_" + std::to_string(line.number);
            frames.push_back(world.Sprites().Has(name) ? world.Sprites().Get(name) : engine::SpritePtr {});
        }
        symbols.addSymbol = [frames](engine::GameObject& cell) -> CSSymbol& {
            auto& symbol = cell.AddComponent<CSZLSymbol>();
            symbol.paylineFrameTextures = frames;
            return symbol;
        };
        return reelsObject.AddComponent<CSZLReel>();
    }
    if (kind != "CSReels")
        LOG_ERROR(machine.file.string(), ": controller: '", kind, "' has no screen; the plain controller is used");
    return reelsObject.AddComponent<CSReels>();
}

engine::Template ThemedReelTemplate(MachineDefinition const& machine, std::shared_ptr<CSSymbolTemplate> symbols, CS2DBoolArray enabled)
{
    auto const kind = machine.controller;
    return engine::Template { "Reel", [symbols, enabled, kind](engine::GameObject& root) {
                                 CSReel* column = nullptr;
                                 if (kind == "CSPirateReels")
                                     column = &root.AddComponent<CSPirateReel>();
                                 else if (kind == "CSSpaceReels") {
                                     // New symbols drop into view after a fall, so every draw
                                     // follows the machine's weights.
                                     column = &root.AddComponent<CSSpaceReel>();
                                     column->isSmartRandom = true;
                                 } else if (kind == "CSGreeceReels")
                                     column = &root.AddComponent<GreceReel>();
                                 else
                                     column = &root.AddComponent<CSReel>();
                                 column->symbol = symbols;
                                 column->symbolEnabled = enabled;
                             } };
}

void FinishThemedController(
    CSReels& reels, engine::GameObject& parent, MachineDefinition const& machine, engine::Vec2 reelCentre, engine::Vec2 reelArea)
{
    auto* pirate = dynamic_cast<CSPirateReels*>(&reels);
    if (!pirate)
        return;
    // The wave sweeps over the reels while they shift: "<art>/wave_0..", over the shift time.
    auto& world = parent.GetWorld();
    auto const frames = FramesNamed(world, ArtPrefix(machine) + "/wave_");
    if (frames.empty())
        return;
    auto& image = ui::Picture(parent, "Wave", frames.front(), ui::Centre(reelCentre, reelArea));
    image.raycastTarget = false;
    auto& wave = image.Owner().AddComponent<AnimatedObject>();
    wave.animationData.frames = frames;
    wave.animationData.duration = pirate->shiftTime;
    pirate->waveAnimation = engine::Handle<AnimatedObject>(&wave);
}

bool SetBonusStartAlert(CSReels& reels, engine::Component& alert)
{
    auto treasure = [&](engine::Handle<AlertTreasureScript>& field) {
        auto* window = dynamic_cast<AlertTreasureScript*>(&alert);
        field = engine::Handle<AlertTreasureScript>(window);
        return window != nullptr;
    };
    bool set = false;
    if (auto* pirate = dynamic_cast<CSPirateReels*>(&reels))
        set = treasure(pirate->alert);
    else if (auto* space = dynamic_cast<CSSpaceReels*>(&reels))
        set = treasure(space->alert);
    else if (auto* greece = dynamic_cast<CSGreeceReels*>(&reels))
        set = treasure(greece->alertTreasure);
    else if (auto* test = dynamic_cast<EgyptTestReel*>(&reels))
        set = treasure(test->alert);
    else if (auto* mill = dynamic_cast<CSLFReels*>(&reels)) {
        auto* window = dynamic_cast<CSLFBGStartAlert*>(&alert);
        mill->alert = engine::Handle<CSLFBGStartAlert>(window);
        set = window != nullptr;
    } else if (auto* sevens = dynamic_cast<CSCSReels*>(&reels)) {
        auto* window = dynamic_cast<CSCSWinAlert*>(&alert);
        sevens->alert = engine::Handle<CSCSWinAlert>(window);
        set = window != nullptr;
    } else if (auto* graves = dynamic_cast<CSZLReel*>(&reels)) {
        auto* window = dynamic_cast<CSZLBGStartAlert*>(&alert);
        graves->alert = engine::Handle<CSZLBGStartAlert>(window);
        set = window != nullptr;
    }
    if (!set)
        LOG_ERROR("The controller on ", reels.Owner().Path(), " takes no bonus window like ", alert.Owner().Path());
    return set;
}

} // namespace scenes
