#pragma once

#include "engine/core/Result.h"
#include "player/CSGameData.h"
#include "shared/DateTime.h"

#include <string>
#include <string_view>

enum class FlushToDisk { Yes, No };

// File steps of the save: a whole-file write that a crash cannot tear (a temporary beside the
// save, flushed, then renamed over it), reading, and moving an unreadable save out of the way.
class SaveFile {
public:
    static engine::Result<void> WriteAtomically(const std::string& path, std::string_view bytes, FlushToDisk flush = FlushToDisk::Yes);
    static engine::Result<std::string> ReadAll(const std::string& path);
    // The record in the file, or why there is none.
    static engine::Result<CSGameData> Load(const std::string& path);
    static engine::Result<void> Store(const std::string& path, const CSGameData& data, FlushToDisk flush = FlushToDisk::Yes);
    // Renames the file to "<path>.unreadable-<yyyymmddThhmmssZ>" (with "-2", "-3"... when that
    // exists already); returns the new path.
    static engine::Result<std::string> KeepUnreadable(const std::string& path, DateTime utcNow);

    static std::string TemporaryPath(const std::string& path) { return path + ".tmp"; }
    // True for a directory on tmpfs or ramfs, where WriteAtomically skips its flushes.
    static bool IsMemoryBacked(const std::string& directory);
};
