#include "app/GameContent.h"

#include "slots/machines/MachineLoader.h"
#include "social/SoundList.h"

#include <algorithm>
#include <fstream>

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

    auto sounds = LoadSoundList(directory / "sounds" / "list.json");
    if (sounds.IsError())
        return sounds.GetError();
    content.sounds = std::move(sounds).Value();

    auto const gameFile = directory / "game.json";
    std::ifstream in(gameFile);
    if (!in)
        return engine::Error::Make(gameFile.string() + ": cannot open");
    try {
        auto const json = nlohmann::json::parse(in);
        auto const& xp = json.at("experience");
        content.xpPower = xp.at("power").get<float>();
        content.xpIncreasePercent = xp.at("increasePercent").get<float>();
        content.highLevelNumber = xp.value("highLevelNumber", content.highLevelNumber);
        content.holdDuration = json.at("autoSpin").at("holdDuration").get<float>();
        content.cashbackPercent = json.at("piggyBank").at("cashbackPercent").get<float>();
        if (content.xpPower <= 0)
            return engine::Error::Make(gameFile.string() + ": experience.power must be above 0");
        if (content.holdDuration <= 0)
            return engine::Error::Make(gameFile.string() + ": autoSpin.holdDuration must be above 0");
    } catch (const std::exception& e) {
        return engine::Error::Make(gameFile.string() + ": " + e.what());
    }
    return content;
}
