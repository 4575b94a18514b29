#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The kinds of symbol a cell can show. The values are stored in content and remote
// configuration as numbers, so they never change.
// NOTE: other subsystems forward-declare this as `enum class CSSymbolType;`, which means the
// underlying type must stay the default int.
enum class CSSymbolType {
    SymbolNone = 0,
    SymbolWild = 1,
    SymbolScatter = 2,
    Symbol_Bonus = 3,
    Symbol_3 = 4,
    Symbol_4 = 5,
    Symbol_5 = 6,
    Symbol_6 = 7,
    Symbol_7 = 8,
    Symbol_8 = 9,
    Symbol_9 = 10,
    Symbol_10 = 11,
    Symbol_11 = 12,
    Symbol_12 = 13,
    Symbol_13 = 14,
};

static_assert(sizeof(CSSymbolType) == 4, "stored as a 32-bit value");

inline constexpr int kSymbolTypeCount = 15;

constexpr int ToIndex(CSSymbolType type) { return static_cast<int>(type); }
constexpr bool IsValidSymbolType(int value) { return value >= 0 && value < kSymbolTypeCount; }

// "SymbolWild", "Symbol_3", ...; "Unknown" for a value outside the enumeration.
std::string_view SymbolTypeName(CSSymbolType type);
// The inverse of SymbolTypeName; none for a name that is not a symbol type.
std::optional<CSSymbolType> ParseSymbolType(std::string_view name);
