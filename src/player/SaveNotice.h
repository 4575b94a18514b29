#pragma once

#include "shared/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>

// What the start did with a save it could not use, for the player: the lobby shows it once.
struct SaveNotice {
    // The save was there but could not be read (else it was missing).
    bool unreadable = false;
    // Where the unreadable save was moved; empty when it could not be moved, and then nothing is
    // saved (the file stays as it is) until it can be.
    std::string keptAs;
    // The backup that is played now, if one could be read.
    struct Restored {
        std::string path;
        DateTime written; // UTC
        int32_t level = 1;
        double coins = 0;
    };
    std::optional<Restored> restored;

    bool SavesHeld() const { return unreadable && keptAs.empty(); }
};
