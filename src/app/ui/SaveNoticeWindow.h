#pragma once

#include "engine/scene/Forward.h"

#include <string>

class CSAlert;
struct SaveNotice;

namespace ui {

// The texts of the window that tells the player what the start did with a save it could not
// use; {date}, {level}, {coins} and {kept} stand for the restored backup and the kept file.
struct SaveNoticeTexts {
    std::string restoredTitle = "PROGRESS RESTORED";
    std::string restored = "Your save could not be read, so your backup of {date} is back: level {level}, {coins} coins. "
                           "The save that could not be read is kept as {kept}.";
    std::string restoredMissing = "Your save was missing, so your backup of {date} is back: level {level}, {coins} coins.";
    std::string newPlayerTitle = "A NEW START";
    std::string newPlayer = "Your save could not be read and there was no backup to restore, so a new game starts. "
                            "The old save is kept as {kept}.";
    std::string heldTitle = "PROGRESS NOT SAVED";
    std::string held = "Your save could not be read nor moved aside (a full or read-only disk?). It is left as it is and "
                       "nothing is saved until it can be moved: free some space and start the game again.";
};

// The window's title and text for a notice.
std::string SaveNoticeTitle(SaveNotice const& notice, SaveNoticeTexts const& texts);
std::string SaveNoticeText(SaveNotice const& notice, SaveNoticeTexts const& texts);

// Builds the window under parent and queues it with the other windows.
CSAlert& ShowSaveNotice(engine::GameObject& parent, SaveNotice const& notice, SaveNoticeTexts const& texts);

} // namespace ui
