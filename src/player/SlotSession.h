#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// What a machine screen has under way that must outlive it: free games or a bonus game still
// owed to the player, and the bet they were won at. Kept per machine in the record, so a quit
// or a kill in the middle gives them back when the player opens that machine again.
struct SlotFeatures {
    double bet = 0;   // the total bet the features were won at
    int32_t step = 0; // its bet step
    int32_t freeSpins = 0;
    double freeWin = 0; // gathered by the running free games, paid when they end
    int32_t multiplier = 0;
    bool expandWild = false;
    int32_t bonusSymbols = 0; // a bonus game owed: the bonus symbols that opened it

    bool Empty() const { return freeSpins <= 0 && freeWin <= 0 && bonusSymbols <= 0; }
    bool operator==(SlotFeatures const&) const = default;
};

// One live screen's state at the moment of a save: its features and the coins it shows as won
// that are not in the balance yet (a held win, a window's reward waiting for its collect).
struct SlotSnapshot {
    std::string machine;
    SlotFeatures features;
    double unpaid = 0;

    bool operator==(SlotSnapshot const&) const = default;
};

// The record's text form: {"unpaid": 350, "machines": {"LuckyFarm": {"bet": 100, ...}}}.
struct SlotSessions {
    double unpaid = 0; // won on a screen that did not live to pay it
    std::map<std::string, SlotFeatures> machines;

    // A damaged text is logged and read as nothing owed.
    static SlotSessions Parse(std::optional<std::string> const& text);
    // With the live screen's snapshot laid over; none when nothing is owed.
    std::optional<std::string> Text(std::optional<SlotSnapshot> const& live = std::nullopt) const;
    // Takes the snapshot in as if its screen had gone.
    void Fold(SlotSnapshot const& snapshot);
};
