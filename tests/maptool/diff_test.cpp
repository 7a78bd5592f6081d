// kubrel-map diff: one line for each change from the first level to the
// second, and diff(1)'s exit statuses: 0 the same, 1 they differ, 2 trouble.

#include "map_tool_runner.h"
#include "sample_levels.h"

using namespace kubrel;

namespace maptool_test {
namespace {

// One row of the table: the edit that makes the second level, the exact standard output expected
// and the exit status expected; standard error must stay empty in every row.
struct DiffCase {
    std::string name;
    std::function<void(Level&)> change; // applied to the second of two MarkedLevels
    std::string out;
    int status;
};

// Lets gtest name a failing row by its name rather than dump the struct's bytes.
void PrintTo(const DiffCase& c, std::ostream* os) {
    *os << c.name;
}

class MapDiffLevels : public MapToolTest, public ::testing::WithParamInterface<DiffCase> {};

TEST_P(MapDiffLevels, PrintsOneLineForEachChange) {
    const DiffCase& c = GetParam();
    // Both files start from MarkedLevel, so the only differences diff can find are the ones the
    // row's change makes; in the identical row the change does nothing, and the expected output is
    // empty with status 0.
    Level after = MarkedLevel();
    c.change(after);
    const std::string a = WriteMap("a.map", MarkedLevel());
    const std::string b = WriteMap("b.map", after);

    // The first file is the before and the second the after, which is why each line reads old ->
    // new, as in one_tile: tile (4, 9) goes from 7 White in MarkedLevel to 6 Cyan.
    const ToolRun result = Run({"diff", a, b});

    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MapDiffLevels,
    ::testing::Values(
        DiffCase{"identical", [](Level&) {}, "", 0},
        DiffCase{"one_tile", [](Level& l) { l.Map(4, 9) = 6; }, "tile (4, 9): 7 White -> 6 Cyan\n",
                 1},
        DiffCase{"a_tile_out_of_range", [](Level& l) { l.Map(15, 0) = 0; },
                 "tile (15, 0): 255 (shown black) -> 0 Black\n", 1},
        DiffCase{"start_moved", [](Level& l) { l.StartX = 9; }, "start: (2, 3) -> (9, 3)\n", 1},
        DiffCase{"end_taken_off", [](Level& l) { l.EndX = NOT_PLACED, l.EndY = NOT_PLACED; },
                 "end: (12, 13) -> (255, 255) not placed\n", 1},
        DiffCase{"end_moved_off_board", [](Level& l) { l.EndY = 16; },
                 "end: (12, 13) -> (12, 16) outside 0-15\n", 1},
        DiffCase{"face_colour", [](Level& l) { l.CubeColor[3] = 2; },
                 "Right face: 7 White -> 2 Green\n", 1},
        // Faces, then the start, the end, and the tiles row by row.
        DiffCase{"changes_in_file_order",
                 [](Level& l) {
                     // The edits are made out of file order, tile (0, 1) before tile (5, 0) and
                     // the Bottom face before the Top, so the expected text checks that diff sorts
                     // by where each unit sits in the file, not by when it changed; rows come
                     // before columns, so (5, 0) precedes (0, 1).
                     l.Map(0, 1) = 0, l.Map(5, 0) = 1, l.EndY = 0, l.StartY = 0;
                     l.CubeColor[5] = 200, l.CubeColor[0] = 0;
                 },
                 "Top face: 7 White -> 0 Black\n"
                 "Bottom face: 7 White -> 200 (shown black)\n"
                 "start: (2, 3) -> (2, 0)\n"
                 "end: (12, 13) -> (12, 0)\n"
                 "tile (5, 0): 5 Magenta -> 1 Red\n"
                 "tile (0, 1): 3 Blue -> 0 Black\n",
                 1}),
    RowName<DiffCase>);

// A way to make one unreadable file: make writes it into the test's folder, or writes nothing, and
// reason is the text expected after the file's path in the error line.
struct TroubleCase {
    std::string name;
    std::function<std::string(const fs::path& folder)> make; // returns the file's path
    std::string reason;
};

void PrintTo(const TroubleCase& c, std::ostream* os) {
    *os << c.name;
}

class MapDiffTrouble : public MapToolTest, public ::testing::WithParamInterface<TroubleCase> {};

// Whichever of the two files is at fault, diff says so and exits with 2.
TEST_P(MapDiffTrouble, ExitsWithTwoAndNamesTheFile) {
    const TroubleCase& c = GetParam();
    const std::string good = WriteMap("good.map", MarkedLevel());
    const std::string bad = c.make(Folder());

    // The bad file is given first and then second, so the error must name it whichever side it is
    // on, and neither order may print any diff output.
    for (const auto& [first, second] : {std::pair(bad, good), std::pair(good, bad)}) {
        const ToolRun result = Run({"diff", first, second});

        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "kubrel-map: " + bad + ": " + c.reason + "\n");
    }
}

// In the truncated row the expected reason puts a whole map at 274 bytes, so writing only 273
// leaves it one byte short; the missing row returns a path nothing was written to.
INSTANTIATE_TEST_SUITE_P(
    Files, MapDiffTrouble,
    ::testing::Values(
        TroubleCase{"truncated",
                    [](const fs::path& f) { return WriteMapAt(f / "cut.map", MarkedLevel(), 273); },
                    "incomplete (273 of 274 bytes)"},
        TroubleCase{"not_a_map",
                    [](const fs::path& f) {
                        WriteBytes(f / "notes.map", std::vector<std::uint8_t>{'h', 'i', '\n'});
                        return (f / "notes.map").string();
                    },
                    "not a map file"},
        TroubleCase{"missing", [](const fs::path& f) { return (f / "none.map").string(); },
                    "cannot be read: No such file or directory"}),
    RowName<TroubleCase>);

} // namespace
} // namespace maptool_test
