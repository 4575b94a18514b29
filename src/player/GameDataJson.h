#pragma once

#include "engine/core/Result.h"
#include "player/CSGameData.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// The player record as JSON for people: member names as keys, dates as
// {"value": ISO-8601 text, "kind": "Local" | "Utc" | "Unspecified"}, durations as
// "[-][d.]hh:mm:ss[.fffffff]", non-finite numbers as "NaN" / "Infinity" / "-Infinity".
// Reading is strict: an unknown key or a value of the wrong type is refused with its path;
// a missing key keeps the new player's value.
class GameDataJson {
public:
    static nlohmann::ordered_json ToJson(const CSGameData& data);
    static engine::Result<CSGameData> FromJson(const nlohmann::json& json);

    static std::string FormatDate(DateTime date);
    static engine::Result<DateTime> ParseDate(std::string_view text, DateTimeKind kind);
    static std::string FormatSpan(TimeSpan span);
    static engine::Result<TimeSpan> ParseSpan(std::string_view text);
};
