/*
 * Converts symbol types to text names and back through one table, in which a name's position is
 * its type's numeric value.
 */
#include "shared/CSSymbolType.h"

#include <array>

namespace {

// The order must follow the enum. A missing last entry would still compile and leave an empty
// name.
constexpr std::array<std::string_view, kSymbolTypeCount> kNames {
    "SymbolNone",
    "SymbolWild",
    "SymbolScatter",
    "Symbol_Bonus",
    "Symbol_3",
    "Symbol_4",
    "Symbol_5",
    "Symbol_6",
    "Symbol_7",
    "Symbol_8",
    "Symbol_9",
    "Symbol_10",
    "Symbol_11",
    "Symbol_12",
    "Symbol_13",
};

} // namespace

std::string_view SymbolTypeName(CSSymbolType type)
{
    int const value = ToIndex(type);
    return IsValidSymbolType(value) ? kNames[static_cast<size_t>(value)] : std::string_view("Unknown");
}

std::optional<CSSymbolType> ParseSymbolType(std::string_view name)
{
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return static_cast<CSSymbolType>(i);
    return std::nullopt;
}
