// kubrel-map check: one line per file and the exit status, for a good file,
// each way a file fails to load and each oddity a loaded level may carry.

#include "map_tool_runner.h"

#include <algorithm>
#include <functional>
#include <sys/stat.h>

using namespace kubrel;

namespace maptool_test {
namespace {

// Puts the file to check into the test's folder and returns its path.
using MakeFile = std::function<std::string(const fs::path& folder)>;

// One level to check: GoodLevel after change, the text of its line after "PATH: ", and the exit
// status the tool must give.
struct CheckCase {
    std::string name;
    std::function<void(Level&)> change; // applied to GoodLevel
    std::string expected;               // what follows "PATH: "
    int status;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class MapCheckOneLevel : public MapToolTest, public ::testing::WithParamInterface<CheckCase> {};

// Each level is written as a full record through WriteMap, so any verdict other than ok comes from
// the level's contents, never from the file's shape; the verdict goes to standard output and
// nothing goes to standard error.
TEST_P(MapCheckOneLevel, PrintsOneLineAndTheStatus) {
    const CheckCase& c = GetParam();
    Level level = GoodLevel();
    c.change(level);
    const std::string path = WriteMap("level.map", level);

    const ToolRun result = Run({"check", path});

    EXPECT_EQ(result.out, path + ": " + c.expected + "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, c.status);
}

// A white board leaves colour 7 in every tile, so an off-by-one at the top of
// the range shows.
void WhiteBoard(Level& level) {
    level.Map.bytes.fill(7);
}

// Positions must lie in 0-15 and colours in 0-7; good_corners uses both ends of the position
// range. When several oddities hold, every_oddity shows their order in the line: start, end,
// tiles, cube, joined by "; ".
INSTANTIATE_TEST_SUITE_P(
    Oddities, MapCheckOneLevel,
    ::testing::Values(
        CheckCase{"good", WhiteBoard, "ok", 0},
        CheckCase{"good_corners",
                  [](Level& l) { l.StartX = 15, l.StartY = 0, l.EndX = 0, l.EndY = 15; }, "ok", 0},
        CheckCase{"start_not_placed",
                  [](Level& l) { l.StartX = NOT_PLACED, l.StartY = NOT_PLACED; },
                  "start not placed", 1},
        // The column alone decides, as in the editor: a row of 255 under a real
        // column is a placed marker off the board.
        CheckCase{"start_column_unplaced_row_kept",
                  [](Level& l) { l.StartX = NOT_PLACED, l.StartY = 3; }, "start not placed", 1},
        CheckCase{"start_row_unplaced", [](Level& l) { l.StartX = 4, l.StartY = NOT_PLACED; },
                  "start at (4, 255) outside 0-15", 1},
        CheckCase{"end_not_placed", [](Level& l) { l.EndX = NOT_PLACED, l.EndY = NOT_PLACED; },
                  "end not placed", 1},
        CheckCase{"end_column_off_board", [](Level& l) { l.EndX = 16, l.EndY = 0; },
                  "end at (16, 0) outside 0-15", 1},
        CheckCase{"end_row_off_board", [](Level& l) { l.EndX = 3, l.EndY = 200; },
                  "end at (3, 200) outside 0-15", 1},
        // (5, 1) comes first in the file; (0, 2) would come first column by column.
        CheckCase{"tile_colours",
                  [](Level& l) {
                      WhiteBoard(l);
                      // In the file these tiles sit at 18 + x + 16 * y, at offsets 39, 50 and 68,
                      // so (5, 1) is named first and the count is 3.
                      l.Map(5, 1) = 8, l.Map(0, 2) = 255, l.Map(2, 3) = 200;
                  },
                  "3 tile colours outside 0-7, first at (5, 1)", 1},
        CheckCase{"one_tile_colour_in_last_tile", [](Level& l) { l.Map(15, 15) = 8; },
                  "1 tile colour outside 0-7, at (15, 15)", 1},
        CheckCase{"cube_colours", [](Level& l) { l.CubeColor[2] = 8, l.CubeColor[5] = 200; },
                  "2 cube colours outside 0-7, first on the Back face", 1},
        CheckCase{"one_cube_colour", [](Level& l) { l.CubeColor[5] = 255; },
                  "1 cube colour outside 0-7, on the Bottom face", 1},
        CheckCase{"every_oddity",
                  [](Level& l) {
                      // StartY keeps GoodLevel's value, yet the unplaced column alone makes the
                      // start unplaced; the end's column 20 is off the board while its row 1 is
                      // fine.
                      l.StartX = NOT_PLACED, l.EndX = 20, l.EndY = 1;
                      l.Map(0, 0) = 9, l.CubeColor[0] = 9;
                  },
                  "start not placed; end at (20, 1) outside 0-15; "
                  "1 tile colour outside 0-7, at (0, 0); 1 cube colour outside 0-7, on the "
                  "Top face",
                  1}),
    RowName<CheckCase>);

// A file that fails to load, made by make, which returns the path to pass to check.
struct UnreadableCase {
    std::string name;
    MakeFile make;
    std::string expected; // what follows "PATH: "
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

class MapCheckUnreadable : public MapToolTest,
                           public ::testing::WithParamInterface<UnreadableCase> {};

// A load failure is still a verdict: it goes to standard output like ok, with status 1 and nothing
// on standard error.
TEST_P(MapCheckUnreadable, SaysWhyTheFileDidNotLoad) {
    const UnreadableCase& c = GetParam();
    const std::string path = c.make(Folder());

    const ToolRun result = Run({"check", path});

    EXPECT_EQ(result.out, path + ": " + c.expected + "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
}

std::string WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    WriteBytes(path, bytes);
    return path.string();
}

// The parameter holds eight letters and the string's terminating NUL. Only the eight are copied
// over the magic, so the rest is a valid record of GoodLevel and only the magic can cause the
// refusal.
std::vector<std::uint8_t> RecordWithMagic(const char (&magic)[9]) {
    const MapRecord record = EncodeRecord(GoodLevel());
    std::vector<std::uint8_t> bytes(record.begin(), record.end());
    std::copy(magic, magic + 8, bytes.begin());
    return bytes;
}

// An empty file counts as not a map rather than incomplete, while a file holding part of the
// record reports how many of the 274 bytes it has, down to one short. /dev/zero would yield zero
// bytes without end, so a device is refused by its type, also when reached through a link.
INSTANTIATE_TEST_SUITE_P(
    Failures, MapCheckUnreadable,
    ::testing::Values(
        UnreadableCase{
            "magic_in_other_case",
            [](const fs::path& f) { return WriteFile(f / "a.map", RecordWithMagic("kuBmAp10")); },
            "not a map file"},
        UnreadableCase{"empty", [](const fs::path& f) { return WriteFile(f / "e.map", {}); },
                       "not a map file"},
        UnreadableCase{"cut_short",
                       [](const fs::path& f) { return WriteMapAt(f / "c.map", GoodLevel(), 100); },
                       "incomplete (100 of 274 bytes)"},
        UnreadableCase{"one_byte_short",
                       [](const fs::path& f) { return WriteMapAt(f / "c.map", GoodLevel(), 273); },
                       "incomplete (273 of 274 bytes)"},
        UnreadableCase{"missing", [](const fs::path& f) { return (f / "none.map").string(); },
                       "cannot be read: No such file or directory"},
        UnreadableCase{"a_folder",
                       [](const fs::path& f) {
                           // A folder named like a map; reading it fails with the system's reason.
                           fs::create_directory(f / "folder.map");
                           return (f / "folder.map").string();
                       },
                       "cannot be read: Is a directory"},
        UnreadableCase{"a_device", [](const fs::path&) { return std::string("/dev/zero"); },
                       "cannot be read: Not a regular file"},
        UnreadableCase{"a_link_to_a_device",
                       [](const fs::path& f) {
                           // The name itself is a symbolic link, so the refusal shows that the
                           // check judges the file the link leads to.
                           fs::create_symlink("/dev/zero", f / "zero.map");
                           return (f / "zero.map").string();
                       },
                       "cannot be read: Not a regular file"}),
    RowName<UnreadableCase>);

// A FIFO whose writer holds it open without writing would keep a reader
// waiting for ever; the check refuses it at once and goes on to the next file.
using MapCheckFifo = MapToolTest;

TEST_F(MapCheckFifo, RefusesAFifoWithASilentWriterAndGoesOn) {
    const std::string fifo = PathOf("pipe.map");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << std::strerror(errno);
    // Opening the FIFO read-write and non-blocking returns at once and leaves it with a writer
    // that never writes, so a plain blocking read would never return. The descriptor stays open
    // until the tool has run.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0) << std::strerror(errno);
    const std::string good = WriteMap("good.map", GoodLevel());

    // The FIFO comes first, so a line for the good file shows the tool did not stop there.
    const ToolRun result = Run({"check", fifo, good});
    ::close(writer);

    // One refused file is enough for status 1, though the other file is fine.
    EXPECT_EQ(result.out, fifo + ": cannot be read: Not a regular file\n" + good + ": ok\n");
    EXPECT_EQ(result.status, 1);
}

using MapCheckManyFiles = MapToolTest;

TEST_F(MapCheckManyFiles, PrintsALineForEachFileInOrderAndFailsOnAnyBadOne) {
    const std::string good = WriteMap("good.map", GoodLevel());
    // Cut to 20 bytes, which the verdict reports as 20 of 274.
    const std::string cut = WriteMap("cut.map", GoodLevel(), 20);
    const std::string missing = PathOf("missing.map");

    // The good file is named twice and gets two lines, so paths are neither merged nor reordered.
    const ToolRun result = Run({"check", good, cut, missing, good});

    EXPECT_EQ(result.out, good + ": ok\n" + cut + ": incomplete (20 of 274 bytes)\n" + missing +
                              ": cannot be read: No such file or directory\n" + good + ": ok\n");
    EXPECT_EQ(result.status, 1);
}

TEST_F(MapCheckManyFiles, PassesWhenEveryFileIsGood) {
    Level other = GoodLevel();
    // A second, different good level, so the pass does not rest on one set of contents.
    other.Map.bytes.fill(3);
    const std::string first = WriteMap("first.map", GoodLevel());
    const std::string second = WriteMap("second.map", other);

    const ToolRun result = Run({"check", first, second});

    EXPECT_EQ(result.out, first + ": ok\n" + second + ": ok\n");
    EXPECT_EQ(result.status, 0);
}

TEST_F(MapCheckManyFiles, TakesAFileNamedLikeAnOptionAfterTheEndOfOptions) {
    WriteMap("-odd.map", GoodLevel());

    // After "--", "-odd.map" is a file name, and its line shows it bare, since a hyphen leaves a
    // name plain.
    const ToolRun result = Run({"check", "--", "-odd.map"});

    EXPECT_EQ(result.out, "-odd.map: ok\n");
    EXPECT_EQ(result.status, 0);
}

struct NameCase {
    std::string name;
    std::string file;    // the file's name, in the test's folder
    std::string printed; // how its line begins, before ": "
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class MapCheckFileName : public MapToolTest, public ::testing::WithParamInterface<NameCase> {};

// Every name takes exactly one line, and only a plain name is printed bare, so
// no name can add a line or an "ok" of its own to a log.
TEST_P(MapCheckFileName, PrintsTheNameOnOneLineQuotedWhenItIsNotPlain) {
    // The file is named relative to the working folder, so the printed name is exactly c.file or
    // its quoted form.
    const NameCase& c = GetParam();
    WriteMap(c.file, GoodLevel());

    const ToolRun result = Run({"check", c.file});

    EXPECT_EQ(result.out, c.printed + ": ok\n");
    EXPECT_EQ(result.status, 0);
}

// Names stay bare with spaces, parentheses, a colon without a following space and printable
// non-ASCII letters. Control characters, ": ", backslash, quote, invisible or direction-changing
// characters and bytes that are not valid UTF-8 make the whole name quoted. Inside the quotes,
// newline, carriage return, tab, backslash and quote get their short C escapes. Every other quoted
// byte is written as three octal digits, so a soft hyphen's two UTF-8 bytes print as \302\255.
INSTANTIATE_TEST_SUITE_P(
    Names, MapCheckFileName,
    ::testing::Values(
        NameCase{"plain", "level-1 (copy).map", "level-1 (copy).map"},
        NameCase{"plain_utf8", "\u00e9t\u00e9 \u2192 fin.map", "\u00e9t\u00e9 \u2192 fin.map"},
        NameCase{"colon_without_space", "a:b.map", "a:b.map"},
        NameCase{"newline_forging_a_verdict", "x\ngood.map: ok", R"("x\ngood.map: ok")"},
        NameCase{"separator", "bad.map: ok", R"("bad.map: ok")"},
        NameCase{"carriage_return_and_tab", "a\rb\tc.map", R"("a\rb\tc.map")"},
        NameCase{"escape_sequence", "\x1b[2Kok.map", R"("\033[2Kok.map")"},
        NameCase{"delete", "a\x7f.map", R"("a\177.map")"},
        NameCase{"backslash_and_quote", "a\\n\"b.map", R"("a\\n\"b.map")"},
        NameCase{"c1_control_in_utf8",
                 "a\xc2\x9b"
                 "2K.map",
                 R"("a\302\2332K.map")"},
        NameCase{"line_separator", "a\u2028b.map", R"("a\342\200\250b.map")"},
        NameCase{"right_to_left_override", "evil\u202Epam.exe", R"("evil\342\200\256pam.exe")"},
        NameCase{"first_strong_isolate", "a\u2068b\u2069.map",
                 R"("a\342\201\250b\342\201\251.map")"},
        NameCase{"left_to_right_isolate", "a\u2066b.map", R"("a\342\201\246b.map")"},
        NameCase{"zero_width_space", "level\u200B.map", R"("level\342\200\213.map")"},
        NameCase{"zero_width_joiner", "a\u200Db.map", R"("a\342\200\215b.map")"},
        NameCase{"byte_order_mark", "\uFEFFlevel.map", R"("\357\273\277level.map")"},
        NameCase{"soft_hyphen", "le\u00ADvel.map", R"("le\302\255vel.map")"},
        NameCase{"tag_character", "a\U000E0041.map", R"("a\363\240\201\201.map")"},
        NameCase{"byte_outside_utf8", "a\xff.map", R"("a\377.map")"},
        NameCase{"cut_utf8_sequence", "a\xc3.map", R"("a\303.map")"}),
    RowName<NameCase>);

// The diagnostics of the other commands name files the same way.
TEST_F(MapCheckFileName, ErrorsQuoteTheNameToo) {
    // dump reports on standard error, and the newline in the missing name is still written as \n
    // inside quotes.
    const ToolRun result = Run({"dump", "gone\n.map"});

    EXPECT_EQ(result.err,
              "kubrel-map: \"gone\\n.map\": cannot be read: No such file or directory\n");
    EXPECT_EQ(result.status, 1);
}

// An empty name is shown as "" with a reason of its own, never as ": ".
TEST_F(MapCheckFileName, AnEmptyNameIsShownAndExplained) {
    // The system's reason gives way to one naming the empty argument itself, and the status is 1.
    const ToolRun result = Run({"dump", ""});

    EXPECT_EQ(result.err, "kubrel-map: \"\": cannot be read: No file name given\n");
    EXPECT_EQ(result.status, 1);
}

} // namespace
} // namespace maptool_test
