/*
 * Lists the causes that end auto spin and gives each a fixed text, so a report can carry a word
 * instead of a number.
 */
#pragma once

#include <string_view>

// Why auto spin stopped; reported to analytics by name.
enum class CSAutoSpinsInterruptionSource {
    SpinButton = 0,
    FreeSpins = 1,
    BonusGame = 2,
    Gamble = 3,
    OutOfMoney = 4,
    BigWin = 5,
    Alert = 6,
    Other = 7
};

constexpr std::string_view InterruptionSourceName(CSAutoSpinsInterruptionSource source)
{
    switch (source) {
    case CSAutoSpinsInterruptionSource::SpinButton: return "SpinButton";
    case CSAutoSpinsInterruptionSource::FreeSpins: return "FreeSpins";
    case CSAutoSpinsInterruptionSource::BonusGame: return "BonusGame";
    case CSAutoSpinsInterruptionSource::Gamble: return "Gamble";
    case CSAutoSpinsInterruptionSource::OutOfMoney: return "OutOfMoney";
    case CSAutoSpinsInterruptionSource::BigWin: return "BigWin";
    case CSAutoSpinsInterruptionSource::Alert: return "Alert";
    case CSAutoSpinsInterruptionSource::Other: return "Other";
    }
    // Reached only by a value that matches no enumerator, such as a cast 9; without a default
    // label, compilers can warn about a new cause that lacks its case.
    return "Other";
}
