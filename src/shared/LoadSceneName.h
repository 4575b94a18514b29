/*
 * Numbers the scenes and converts between a scene's value and its text, with one name table
 * serving both directions.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

// The game's scenes. The text of a value is its scene's name; the numbers are stored in
// content and remote configuration, so they never change.
enum class LoadSceneName {
    None = 0,
    Egypt = 1,
    LuckyFarm = 2,
    SevenSlots = 3,
    Zombieland = 4,
    Grece = 5,
    Pirate = 6,
    Rome = 7,
    Poker = 8,
    Ireland = 9,
    Space = 10,
    WildWest = 11,
    FarmSlot = 12,
    Japan = 13,
    BeautyAndBeast = 14,
    Gangster = 15,
    China = 16,
    Dragon = 17,
    Kitchen = 18,
    Mexico = 19,
    Olympus = 20,
    Zodiac = 21,
    Basketball = 22,
    Scandinavian = 23,
    Ocean = 24,
    Cinderella = 25,
    Cats = 26,
    Football = 27,
    GameLobby = 28,
};

// A name's index is its enum value (index 5 and value 5 are both Grece), so a new scene needs its
// name at the matching place and a larger array size.
inline constexpr std::array<std::string_view, 29> kLoadSceneNames { "None", "Egypt", "LuckyFarm", "SevenSlots", "Zombieland", "Grece",
    "Pirate", "Rome", "Poker", "Ireland", "Space", "WildWest", "FarmSlot", "Japan", "BeautyAndBeast", "Gangster", "China", "Dragon",
    "Kitchen", "Mexico", "Olympus", "Zodiac", "Basketball", "Scandinavian", "Ocean", "Cinderella", "Cats", "Football", "GameLobby" };

constexpr std::string_view SceneNameText(LoadSceneName name)
{
    // A negative value turns into a huge size_t, so the single upper bound check covers it as
    // well.
    auto const index = static_cast<size_t>(name);
    return index < kLoadSceneNames.size() ? kLoadSceneNames[index] : std::string_view("None");
}

constexpr std::optional<LoadSceneName> ParseSceneName(std::string_view text)
{
    // The match is exact and case-sensitive. The text "None" yields LoadSceneName::None, which
    // differs from the empty result for unknown text.
    for (size_t i = 0; i < kLoadSceneNames.size(); ++i)
        if (kLoadSceneNames[i] == text)
            return static_cast<LoadSceneName>(i);
    return std::nullopt;
}
