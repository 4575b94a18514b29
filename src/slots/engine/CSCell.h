#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <string>

// A grid position: column is the reel from the left (0..4), row counts from the bottom (0..2
// are the visible rows). A plain value; cells compare by column and row.
// NOTE: no std::hash on purpose. The designed hash code is the constant 0, which would turn any
// hashed container into a list; key maps by column * rows + row instead.
struct CSCell {
    int32_t column = 0;
    int32_t row = 0;

    constexpr CSCell() = default;
    constexpr CSCell(int32_t aColumn, int32_t aRow)
        : column(aColumn)
        , row(aRow)
    {
    }

    static const CSCell Zero;
    static const CSCell One;
    static const CSCell Up;
    static const CSCell Down;
    static const CSCell Right;
    static const CSCell Left;

    constexpr CSCell NextColumn() const { return { column + 1, row }; }
    constexpr CSCell NextRow() const { return { column, row + 1 }; }
    constexpr CSCell PreviousColumn() const { return { column - 1, row }; }
    constexpr CSCell PreviousRow() const { return { column, row - 1 }; }

    constexpr CSCell operator+(CSCell other) const { return { column + other.column, row + other.row }; }
    constexpr CSCell operator-(CSCell other) const { return { column - other.column, row - other.row }; }
    constexpr bool operator==(const CSCell&) const = default;

    // "2, 1": column, ", ", row.
    std::string ToString() const { return std::to_string(column) + ", " + std::to_string(row); }
};

inline constexpr CSCell CSCell::Zero { 0, 0 };
inline constexpr CSCell CSCell::One { 1, 1 };
inline constexpr CSCell CSCell::Up { 0, 1 };
inline constexpr CSCell CSCell::Down { 0, -1 };
inline constexpr CSCell CSCell::Right { 1, 0 };
inline constexpr CSCell CSCell::Left { -1, 0 };

// Scales a position by a cell: (x * column, y * row, 0). Turns a tile size into a cell's offset.
constexpr engine::Vec3 operator*(engine::Vec3 v, CSCell cell)
{
    return { v.x * static_cast<float>(cell.column), v.y * static_cast<float>(cell.row), 0 };
}
