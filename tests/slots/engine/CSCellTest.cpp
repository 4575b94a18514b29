#include "slots/engine/CSCell.h"

#include <gtest/gtest.h>

namespace {

TEST(CSCellTest, ArithmeticTextAndScaling)
{
    CSCell const cell(2, 1);
    EXPECT_EQ(cell.ToString(), "2, 1");
    EXPECT_EQ(CSCell(-1, 0).ToString(), "-1, 0");
    EXPECT_EQ(cell + CSCell::Down + CSCell::Left, CSCell(1, 0));
    EXPECT_EQ(cell - CSCell::One, CSCell(1, 0));
    EXPECT_EQ(cell.NextColumn(), CSCell(3, 1));
    EXPECT_EQ(cell.PreviousRow(), CSCell(2, 0));
    EXPECT_NE(cell, CSCell(1, 2));
    // A tile size times a cell is that cell's offset; z is dropped.
    engine::Vec3 const offset = engine::Vec3(100, 80, 5) * cell;
    EXPECT_EQ(offset, engine::Vec3(200, 80, 0));
}

} // namespace
