#pragma once

#include "shared/LoadSceneName.h"

#include <cstdint>
#include <string>

// A machine as the lobby knows it: tile pictures, opening level, scene, minimum bet and where
// its downloadable package lives. Read-only content, built from the machine definitions.
class CSGameBackData {
public:
    std::string sprite;
    std::string lockGameSprite;
    int32_t experience = 0;
    int32_t levelNo = 1;
    LoadSceneName name = LoadSceneName::None;
    int32_t minBet = 0;
    std::string gameData; // name of the machine's statistics record
    bool isNeedDownloadAsset = false;
    std::string downloadAssetUrlAndroid;
    std::string downloadAssetUrlIOS;

    std::string const& downloadAssetUrl() const { return downloadAssetUrlAndroid; }
};
