#pragma once

#include "engine/core/Result.h"
#include "shared/DateTime.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// One kept copy of a good save.
struct SaveBackup {
    std::string path;
    uint64_t number = 0;
    DateTime written; // UTC: when the save in it was written
};

// Copies of good saves beside the save, "<save>.backup-<n>" with n counting up, so the
// largest number is the newest whatever the clock did. A backup is a second name for the save
// file as it stands (the next save replaces the save's name with a new file and leaves this
// one be), or a copy of its bytes on a filesystem without second names: either way it costs
// no more than one small write.
class SaveBackups {
public:
    static std::string PathOf(const std::string& savePath, uint64_t number);
    // Newest first.
    static std::vector<SaveBackup> List(const std::string& savePath);
    // Keeps the save file as it now stands (whose bytes are `bytes`) as the newest backup, then
    // drops the oldest good ones beyond `keep`, at most `mostDropped` of them (one that cannot
    // be read is left and not counted); keep 0 drops none. Returns the backup's path.
    static engine::Result<std::string> Add(
        const std::string& savePath, std::string_view bytes, int keep, int mostDropped = std::numeric_limits<int>::max());
};
