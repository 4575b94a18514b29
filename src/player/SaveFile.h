#pragma once

#include "engine/core/Result.h"
#include "player/CSGameData.h"
#include "shared/DateTime.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

enum class FlushToDisk { Yes, No };

// File steps of the save: a whole-file write that a crash cannot tear (a temporary beside the
// save, flushed, then renamed over it), reading, and moving an unreadable save out of the way.
// Files beside the save are named relative to its directory, so no step fails for the length
// of the directory's path.
class SaveFile {
public:
    // Far above any real save; what is larger is not read at all.
    static constexpr size_t kMaxSaveBytes = 16u << 20;

    // Writes through "<path>.tmp", or through a name of its own when something that is not a
    // file holds that name.
    static engine::Result<void> WriteAtomically(const std::string& path, std::string_view bytes, FlushToDisk flush = FlushToDisk::Yes);
    // Any readable file (a pipe too) up to maxBytes.
    static engine::Result<std::string> ReadAll(const std::string& path, size_t maxBytes = std::numeric_limits<size_t>::max() - 1);
    // The bytes of a save: a regular file (never a pipe or a device, which could block or
    // never end) of at most kMaxSaveBytes.
    static engine::Result<std::string> ReadSave(const std::string& path);
    // The record in the file as it is, or why there is none.
    static engine::Result<CSGameData> Read(const std::string& path);
    // The record in the file if the game can play it (Read, and a balance that is a number).
    static engine::Result<CSGameData> Load(const std::string& path);
    // Refuses a record the game could not play.
    static engine::Result<void> Store(const std::string& path, const CSGameData& data, FlushToDisk flush = FlushToDisk::Yes);
    // Renames the file to "<path>.unreadable-<yyyymmddThhmmssZ>" (with "-2", "-3"... when that
    // exists already, never over it); returns the new path.
    static engine::Result<std::string> KeepUnreadable(const std::string& path, DateTime utcNow);

    static std::string TemporaryPath(const std::string& path) { return path + ".tmp"; }
    // Removes the temporaries of its own name ("<path>.tmp-<pid>-<n>") that a write cut short
    // by a crash of another run left behind.
    static void RemoveStaleTemporaries(const std::string& path);
    static std::string FileKind(unsigned mode);
    // True for a directory on tmpfs or ramfs, where WriteAtomically skips its flushes.
    static bool IsMemoryBacked(const std::string& directory);

private:
    static engine::Result<std::string> ReadOpen(int fd, const std::string& path, size_t maxBytes);
};
