#pragma once

#include "engine/core/Result.h"
#include "player/CSGameData.h"

#include <cstdint>
#include <span>
#include <string>

// The player record as an MS-NRBF object graph rooted in CSGameData of the game's library, the
// layout docs/save-format.md describes. Reading accepts what a standard writer makes of these
// classes and nothing else: unknown classes, broken references and overlong counts are refused
// with the reason.
class GameDataSerializer {
public:
    static void Serialize(const CSGameData& data, std::string& out);
    static std::string Serialize(const CSGameData& data);

    // Reads one record; bytes after the stream's MessageEnd are ignored.
    static engine::Result<CSGameData> Deserialize(std::span<const uint8_t> bytes);
    static engine::Result<CSGameData> Deserialize(std::string_view bytes)
    {
        return Deserialize({ reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() });
    }
};
