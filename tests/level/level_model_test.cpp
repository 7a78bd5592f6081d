/*
 * Checks the level model against values written out in the test. SetStartupValues must overwrite
 * every field of a dirty level, and StartupLevel must return the same result; both are compared
 * through SameLevel with ExpectedStartupLevel. The colour table is looked up after a reset: the
 * eight set colours, then black from 8 up to its last index, 700. The marker tests pin down that
 * the column alone decides placement and that only coordinates 0 to 15 lie on the map.
 */
#include "level.h"
#include "level_equality.h"
#include "row_name.h"
#include "sample_levels.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

using namespace kubrel;

namespace {

using test_support::EditingLevel;
using test_support::RowName;
using test_support::SameLevel;

// Every field at its start-up value, written out field by field.
Level ExpectedStartupLevel() {
    Level expected;
    expected.Unsaved = false;
    expected.Map.bytes.fill(0);
    expected.EditMode = PaintTiles;
    expected.CurrentColor = 7;
    expected.ColorTable.fill(Rgb{0, 0, 0});
    expected.ColorTable[1] = Rgb{255, 0, 0};
    expected.ColorTable[2] = Rgb{0, 255, 0};
    expected.ColorTable[3] = Rgb{0, 0, 255};
    expected.ColorTable[4] = Rgb{255, 255, 0};
    expected.ColorTable[5] = Rgb{255, 0, 255};
    expected.ColorTable[6] = Rgb{0, 255, 255};
    expected.ColorTable[7] = Rgb{255, 255, 255};
    expected.CubeColor.fill(7);
    // 255 in each coordinate is the unplaced column the Markers tests check, so a new level has
    // neither its start nor its end placed.
    expected.StartX = 255;
    expected.StartY = 255;
    expected.EndX = 255;
    expected.EndY = 255;
    return expected;
}

// Starting from a level that is dirty in every field shows that start-up sets
// each one rather than relying on a freshly constructed record.
TEST(StartupLevel, ResetsEveryFieldOfADirtyLevel) {
    Level level = EditingLevel();
    // Filling the table with (9, 9, 9) makes entries 8 and beyond dirty too, so they pass only if
    // start-up writes them black.
    level.ColorTable.fill(Rgb{9, 9, 9});

    SetStartupValues(level);

    EXPECT_TRUE(SameLevel(ExpectedStartupLevel(), level));
}

TEST(StartupLevel, ReturnsALevelWithEveryStartupValue) {
    EXPECT_TRUE(SameLevel(ExpectedStartupLevel(), StartupLevel()));
}

struct ColorCase {
    const char* name;
    std::size_t index;
    Rgb color;
};

class ColorTableTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorTableTest, LooksUpTheColourOfAnIndex) {
    Level level = EditingLevel();
    level.ColorTable.fill(Rgb{9, 9, 9});
    SetStartupValues(level);

    // Guards the Last700 row: with 701 entries, index 700 is the last one.
    ASSERT_EQ(level.ColorTable.size(), 701u);
    const Rgb color = LookUpColor(level, GetParam().index);
    EXPECT_EQ(color, GetParam().color)
        << "got (" << +color.r << ", " << +color.g << ", " << +color.b << ")";
}

INSTANTIATE_TEST_SUITE_P(
    EightColoursThenBlack, ColorTableTest,
    ::testing::Values(ColorCase{"Black", 0, {0, 0, 0}}, ColorCase{"Red", 1, {255, 0, 0}},
                      ColorCase{"Green", 2, {0, 255, 0}}, ColorCase{"Blue", 3, {0, 0, 255}},
                      ColorCase{"Yellow", 4, {255, 255, 0}}, ColorCase{"Magenta", 5, {255, 0, 255}},
                      ColorCase{"Cyan", 6, {0, 255, 255}}, ColorCase{"White", 7, {255, 255, 255}},
                      ColorCase{"FirstUnused8", 8, {0, 0, 0}},
                      ColorCase{"LargestByte255", 255, {0, 0, 0}},
                      ColorCase{"Last700", 700, {0, 0, 0}}),
    RowName<ColorCase>);

// Only the column decides: a column of 255 is unplaced whatever the row holds,
// and any other column counts as placed, even one off the map.
TEST(Markers, ColumnAloneDecidesWhetherPlaced) {
    EXPECT_FALSE(IsPlaced(NOT_PLACED));
    // 16 and 200 lie off the map yet count as placed; 254 is the last column before 255.
    for (const std::uint8_t column : std::initializer_list<std::uint8_t>{0, 4, 15, 16, 200, 254}) {
        EXPECT_TRUE(IsPlaced(column)) << "column " << +column;
    }
}

TEST(Markers, OnlyColumnsAndRowsUpTo15AreOnTheMap) {
    EXPECT_TRUE(IsOnMap(0, 0));
    EXPECT_TRUE(IsOnMap(15, 15));
    EXPECT_FALSE(IsOnMap(16, 0));
    EXPECT_FALSE(IsOnMap(0, 16));
    // A coordinate of 255 is off the map, so an unplaced marker is never on it.
    EXPECT_FALSE(IsOnMap(4, 255));
    EXPECT_FALSE(IsOnMap(255, 3));
}

} // namespace
