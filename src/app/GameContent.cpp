#include "app/GameContent.h"

#include "engine/core/JsonReader.h"
#include "engine/ui/ParticlePresets.h"
#include "engine/ui/TextPresets.h"
#include "slots/machines/MachineLoader.h"
#include "social/SoundList.h"

#include <algorithm>

engine::Result<GameContent> LoadGameContent(std::filesystem::path const& directory)
{
    GameContent content;
    content.directory = directory;
    auto machines = LoadAllMachines(directory / "machines");
    if (machines.IsError())
        return machines.GetError();
    for (auto& machine : machines.Value())
        content.machines.push_back(std::make_shared<const MachineDefinition>(std::move(machine)));
    std::stable_sort(
        content.machines.begin(), content.machines.end(), [](auto const& a, auto const& b) { return a->openLevel < b->openLevel; });

    // The label palette and the particle effects every screen draws with.
    TRY_VOID(engine::TextPresets::LoadFile(directory / "text-presets.json"));
    TRY_VOID(engine::ParticlePresets::LoadFile(directory / "particles.json"));

    auto sounds = LoadSoundList(directory / "sounds" / "list.json");
    if (sounds.IsError())
        return sounds.GetError();
    content.sounds = std::move(sounds).Value();

    auto const gameFile = directory / "game.json";
    std::string const text = TRY(engine::ReadContentFile(gameFile));
    TRY_VOID(ParseGameSettings(text, gameFile.string(), content));
    return content;
}

engine::Result<void> ParseGameSettings(std::string_view text, std::string const& file, GameContent& content)
{
    using engine::NumberRange;
    engine::JsonDocument const document = TRY(engine::JsonDocument::Parse(text, file));
    engine::JsonNode const root = document.Root();
    TRY_VOID(root.ExpectObject());
    engine::JsonNode const xp = TRY(root.Member("experience"));
    content.xpPower = TRY(xp.Float("power", NumberRange { 0, 1e6, true }));
    content.xpIncreasePercent = TRY(xp.Float("increasePercent", NumberRange::Between(0, 1000)));
    content.highLevelNumber = TRY(xp.Integer("highLevelNumber", 1, 1'000'000'000, content.highLevelNumber));
    engine::JsonNode const autoSpin = TRY(root.Member("autoSpin"));
    content.holdDuration = TRY(autoSpin.Float("holdDuration", NumberRange { 0, 60, true }));
    engine::JsonNode const piggyBank = TRY(root.Member("piggyBank"));
    content.cashbackPercent = TRY(piggyBank.Float("cashbackPercent", NumberRange::Between(0, 100)));
    if (auto const backups = root.Find("saveBackups")) {
        TRY_VOID(backups->ExpectObject({ "keep", "everyMinutes" }));
        content.saveBackupKeep = TRY(backups->Integer("keep", 0, 100, content.saveBackupKeep));
        content.saveBackupEveryMinutes = TRY(backups->Number("everyMinutes", NumberRange::Between(0, 1e6), content.saveBackupEveryMinutes));
    }
    if (auto const notices = root.Find("saveNotices")) {
        auto& texts = content.saveNotices;
        TRY_VOID(
            notices->ExpectObject({ "restoredTitle", "restored", "restoredMissing", "newPlayerTitle", "newPlayer", "heldTitle", "held" }));
        texts.restoredTitle = TRY(notices->String("restoredTitle", texts.restoredTitle));
        texts.restored = TRY(notices->String("restored", texts.restored));
        texts.restoredMissing = TRY(notices->String("restoredMissing", texts.restoredMissing));
        texts.newPlayerTitle = TRY(notices->String("newPlayerTitle", texts.newPlayerTitle));
        texts.newPlayer = TRY(notices->String("newPlayer", texts.newPlayer));
        texts.heldTitle = TRY(notices->String("heldTitle", texts.heldTitle));
        texts.held = TRY(notices->String("held", texts.held));
    }
    if (auto texts = root.Find("texts")) {
        content.leaveDuringFreeGames = TRY(texts->String("leaveDuringFreeGames", content.leaveDuringFreeGames));
        content.leaveDuringBonusGame = TRY(texts->String("leaveDuringBonusGame", content.leaveDuringBonusGame));
    }
    return engine::Ok();
}
