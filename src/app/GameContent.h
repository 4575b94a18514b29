#pragma once

#include "app/ui/SaveNoticeWindow.h"
#include "online/OnlineSettings.h"
#include "engine/core/Result.h"
#include "slots/machines/MachineDefinition.h"
#include "social/Sound.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

// The designer content the app was started with: machines (in lobby order) and the game-wide
// settings of data/game.json. Loading it also registers the label palette
// (data/text-presets.json) and the particle effects (data/particles.json) process-wide.
struct GameContent {
    std::filesystem::path directory;
    std::vector<std::shared_ptr<const MachineDefinition>> machines;
    float xpPower = 20;
    float xpIncreasePercent = 2;
    int highLevelNumber = 1000000;
    float holdDuration = 1.1f;
    float cashbackPercent = 8;
    int saveBackupKeep = 3;            // "saveBackups": {"keep": ...}, 0 for none
    double saveBackupEveryMinutes = 5; // "saveBackups": {"everyMinutes": ...}
    ui::SaveNoticeTexts saveNotices;   // "saveNotices"
    std::vector<Sound> sounds;         // data/sounds/list.json
    // What a machine says when the player tries to leave during its features.
    std::string leaveDuringFreeGames = "Finish your free spins first";
    std::string leaveDuringBonusGame = "Finish the bonus game first";
    OnlineSettings online;             // offline unless the app names a server

    std::shared_ptr<const MachineDefinition> Find(std::string const& name) const
    {
        for (auto const& machine : machines)
            if (machine->name == name)
                return machine;
        return nullptr;
    }
};

engine::Result<GameContent> LoadGameContent(std::filesystem::path const& directory);

// Reads the game-wide settings of game.json into content; errors name the file and the field
// ("data/game.json: experience.power: missing").
engine::Result<void> ParseGameSettings(std::string_view text, std::string const& file, GameContent& content);
