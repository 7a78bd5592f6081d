// The text form of a level: what kubrel-map dump prints, that every record
// survives dump then build byte for byte, that the text of a level comes back
// unchanged, and where build finds a text malformed.

#include "map_text.h"
#include "map_tool_runner.h"
#include "sample_levels.h"

#include <random>

using namespace kubrel;

namespace maptool_test {
namespace {

using MapDump = MapToolTest;

// Covers the three ways a face is printed. Faces 0-7 are printed with their names, while Back's
// 200 has no name and gets "(shown black)". start (2, 14) is on the board and gets no note, while
// end (16, 3) is one column past 15 and gets "outside 0-15".
TEST_F(MapDump, ShowsFacesMarkersAndTilesAsStored) {
    Level level = StartupLevel();
    level.CubeColor = {0, 1, 200, 3, 6, 7};
    level.StartX = 2, level.StartY = 14;
    level.EndX = 16, level.EndY = 3;
    for (int y = 0; y < kMapSize; ++y) {
        // y % 8 sets the diagonal, so the tile at (8, 8) is 0 again and rows 9 to 15 restart at 1;
        // this is the unmarked diagonal in the ninth printed row.
        level.Map(y, y) = static_cast<std::uint8_t>(y % 8);
    }
    // (15, 0) must end the first printed row and (0, 15) must start the last, which fixes x as the
    // position across a line and y as the line.
    level.Map(15, 0) = 255;
    level.Map(0, 15) = 42;
    const std::string map = WriteMap("level.map", level);

    const ToolRun result = Run({"dump", map});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // Labels are padded to eight characters. Tiles are plain numbers right-aligned in three
    // characters and joined by single spaces, with no names even for 0-7.
    std::string expected = "Top     0 Black\n"
                           "Left    1 Red\n"
                           "Back    200 (shown black)\n"
                           "Right   3 Blue\n"
                           "Front   6 Cyan\n"
                           "Bottom  7 White\n"
                           "start   (2, 14)\n"
                           "end     (16, 3) outside 0-15\n"
                           "tiles\n"
                           "  0   0   0   0   0   0   0   0   0   0   0   0   0   0   0 255\n"
                           "  0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0\n"
                           "  0   0   2   0   0   0   0   0   0   0   0   0   0   0   0   0\n"
                           "  0   0   0   3   0   0   0   0   0   0   0   0   0   0   0   0\n"
                           "  0   0   0   0   4   0   0   0   0   0   0   0   0   0   0   0\n"
                           "  0   0   0   0   0   5   0   0   0   0   0   0   0   0   0   0\n"
                           "  0   0   0   0   0   0   6   0   0   0   0   0   0   0   0   0\n"
                           "  0   0   0   0   0   0   0   7   0   0   0   0   0   0   0   0\n"
                           "  0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0\n"
                           "  0   0   0   0   0   0   0   0   0   1   0   0   0   0   0   0\n"
                           "  0   0   0   0   0   0   0   0   0   0   2   0   0   0   0   0\n"
                           "  0   0   0   0   0   0   0   0   0   0   0   3   0   0   0   0\n"
                           "  0   0   0   0   0   0   0   0   0   0   0   0   4   0   0   0\n"
                           "  0   0   0   0   0   0   0   0   0   0   0   0   0   5   0   0\n"
                           "  0   0   0   0   0   0   0   0   0   0   0   0   0   0   6   0\n"
                           " 42   0   0   0   0   0   0   0   0   0   0   0   0   0   0   7\n";
    EXPECT_EQ(result.out, expected);
}

// Only StartX is NOT_PLACED; StartY stays an ordinary 3. The note still appears, and the dump
// prints the value as 255. GoodLevel's end (15, 15) is on the board and gets no note.
TEST_F(MapDump, SaysWhenAMarkerIsNotPlaced) {
    Level level = GoodLevel();
    level.StartX = NOT_PLACED, level.StartY = 3;
    const std::string map = WriteMap("level.map", level);

    const ToolRun result = Run({"dump", map});

    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("\nstart   (255, 3) not placed\nend     (15, 15)\n"),
              std::string::npos)
        << result.out;
}

TEST_F(MapDump, NamesTheFileAndTheReasonWhenItDoesNotLoad) {
    // missing.map is never created, so the read fails with the system's text for a missing file
    // and nothing reaches standard output.
    const std::string missing = PathOf("missing.map");

    const ToolRun result = Run({"dump", missing});

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "kubrel-map: " + missing + ": cannot be read: No such file or directory\n");
}

// --- The round trip, in memory ---------------------------------------------

MapRecord RecordOf(const Level& level) {
    // Round-trip checks below compare whole records with == and !=, so one differing byte fails
    // them.
    return EncodeRecord(level);
}

Level LevelOf(const MapRecord& record) {
    // A record that does not decode as Loaded fails the current test, but the level is still
    // returned and the caller carries on.
    Level level = StartupLevel();
    EXPECT_EQ(DecodeRecord(record, level), MapReadStatus::Loaded);
    return level;
}

// The record built from the level's text, or a failure naming the fault.
::testing::AssertionResult SurvivesDumpThenBuild(const MapRecord& record) {
    // Record to text to record: the level is dumped, the text is parsed onto a fresh startup level
    // and then re-encoded. This covers values the editor never writes, such as unnamed colours and
    // off-board markers.
    const std::string text = DumpLevel(LevelOf(record));
    Level built = StartupLevel();
    // The fault's line and expected phrase are followed by the whole text, so the offending line
    // can be read straight from the message.
    if (const std::optional<TextFault> fault = ParseLevelText(text, built)) {
        return ::testing::AssertionFailure()
               << "line " << fault->line << ": " << fault->expected << "\n"
               << text;
    }
    if (RecordOf(built) != record) {
        return ::testing::AssertionFailure() << "another record comes back from\n" << text;
    }
    return ::testing::AssertionSuccess();
}

// Bytes that sit on the edges of what the text says about them: the colours
// with names and the first without, the board's last tile and the first off
// it, and the marker that is not placed.
constexpr std::uint8_t kEdgeBytes[] = {0, 7, 8, 9, 15, 16, 99, 100, 254, 255};

// MAP_MAGIC stays in front so each record is a map. Each later byte is a coin toss: half the time
// a kEdgeBytes value, otherwise uniform over 0-255. Edge values then fill about half of every
// field instead of 10 in 256.
MapRecord RandomRecord(std::mt19937& random) {
    MapRecord record{};
    std::copy(MAP_MAGIC.begin(), MAP_MAGIC.end(), record.begin());
    // The distribution draws int and is narrowed afterwards, since the standard does not define
    // uniform_int_distribution for byte-sized types.
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> edge(0, std::size(kEdgeBytes) - 1);
    std::bernoulli_distribution fromEdges(0.5);
    for (std::size_t i = MAP_MAGIC.size(); i < record.size(); ++i) {
        record[i] =
            fromEdges(random) ? kEdgeBytes[edge(random)] : static_cast<std::uint8_t>(byte(random));
    }
    return record;
}

TEST(LevelTextRoundTrip, RandomRecordsSurviveDumpThenBuild) {
    // With a fixed seed, a given standard library yields the same 3000 records on every run, so
    // the index printed on failure finds the record again.
    std::mt19937 random(20261211);
    for (int i = 0; i < 3000; ++i) {
        const MapRecord record = RandomRecord(random);
        ASSERT_TRUE(SurvivesDumpThenBuild(record)) << "record " << i;
    }
}

TEST(LevelTextRoundTrip, EveryByteValueSurvivesInEveryKindOfField) {
    // Every byte after the magic holds the same value, so faces, markers and tiles all carry it at
    // once. For example, 16 puts both markers one past the board and every colour past the named
    // ones.
    for (int value = 0; value < 256; ++value) {
        // The record starts all zero, and the magic then overwrites its front.
        MapRecord record{};
        std::copy(MAP_MAGIC.begin(), MAP_MAGIC.end(), record.begin());
        std::fill(record.begin() + MAP_MAGIC.size(), record.end(),
                  static_cast<std::uint8_t>(value));
        ASSERT_TRUE(SurvivesDumpThenBuild(record)) << "every byte " << value;
    }
}

struct NamedLevel {
    std::string name;
    // The level is held as a function and built inside the test, so every instance starts from a
    // freshly made level.
    Level (*level)();
};

void PrintTo(const NamedLevel& c, std::ostream* os) {
    *os << c.name;
}

class LevelTextOfTestLevels : public ::testing::TestWithParam<NamedLevel> {};

// Text to level to text, the reverse of SurvivesDumpThenBuild: the parsed level must dump to the
// very same characters.
TEST_P(LevelTextOfTestLevels, ComesBackUnchangedFromBuildThenDump) {
    const std::string text = DumpLevel(GetParam().level());

    Level built = StartupLevel();
    const std::optional<TextFault> fault = ParseLevelText(text, built);

    // The streamed message is built only when the assertion fails, which is exactly when fault
    // holds a value, so the dereference there has an object.
    ASSERT_FALSE(fault) << fault->line << ": " << fault->expected;
    EXPECT_EQ(DumpLevel(built), text);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTextOfTestLevels,
                         ::testing::Values(NamedLevel{"startup", StartupLevel},
                                           NamedLevel{"good", GoodLevel},
                                           NamedLevel{"marked", MarkedLevel},
                                           NamedLevel{"odd", OddLevel}),
                         RowName<NamedLevel>);

// --- What build takes besides the dump's own layout ------------------------

// The dump of OddLevel with line n (from 1) replaced.
std::string OddTextWithLine(int n, const std::string& line) {
    // Skips n - 1 newlines to reach line n's start, then replaces up to but not including its
    // newline, which stays. The dump has 25 lines: six faces, start, end, "tiles" and 16 rows, so
    // n runs from 1 to 25.
    std::string text = DumpLevel(OddLevel());
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) {
        start = text.find('\n', start) + 1;
    }
    return text.replace(start, text.find('\n', start) - start, line);
}

struct LenientCase {
    std::string name;
    std::string text;
};

void PrintTo(const LenientCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelTextLenient : public ::testing::TestWithParam<LenientCase> {};

// Each text differs from OddLevel's dump only in ways build accepts, so it must still encode to
// exactly OddLevel's record.
TEST_P(LevelTextLenient, ReadsTheSameLevelAsTheDump) {
    Level built = StartupLevel();
    const std::optional<TextFault> fault = ParseLevelText(GetParam().text, built);

    ASSERT_FALSE(fault) << fault->line << ": " << fault->expected;
    EXPECT_EQ(RecordOf(built), RecordOf(OddLevel()));
}

std::string WithCarriageReturns(std::string text) {
    // Searching resumes at at + 2 because the insert moved the newline to at + 1. For example,
    // "a\nb\n" finds 1, becomes "a\r\nb\n", resumes at 3, finds 4, then resumes at 6 and stops.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
        text.insert(at, 1, '\r');
    }
    return text;
}

const std::string kOddText = DumpLevel(OddLevel());

INSTANTIATE_TEST_SUITE_P(
    Texts, LevelTextLenient,
    ::testing::Values(
        LenientCase{"names_left_out", OddTextWithLine(2, "Left 255")},
        LenientCase{"tabs_and_spaces", OddTextWithLine(1, "\tTop\t8   (shown black)  ")},
        LenientCase{"marker_notes_left_out", OddTextWithLine(8, "end (16,254)")},
        LenientCase{"marker_spaced_out", OddTextWithLine(7, "start ( 255 , 3 ) not placed")},
        LenientCase{"colour_note_spaced_out", OddTextWithLine(5, "Front 200 (shown  black)")},
        LenientCase{"marker_note_with_tabs", OddTextWithLine(7, "start (255, 3) not\tplaced")},
        LenientCase{"marker_note_spaced_out", OddTextWithLine(8, "end (16, 254) outside \t 0-15")},
        LenientCase{"leading_zeros", OddTextWithLine(4, "Right 007 White")},
        LenientCase{"carriage_returns", WithCarriageReturns(kOddText)},
        LenientCase{"no_newline_at_the_end", kOddText.substr(0, kOddText.size() - 1)},
        LenientCase{"blank_lines_after_the_tiles", kOddText + "\n  \n"},
        LenientCase{"colour_by_name_alone", OddTextWithLine(4, "Right White")},
        LenientCase{"comment_after_an_item", OddTextWithLine(4, "Right 7 White  # the right face")},
        LenientCase{"comment_lines_and_blank_lines_anywhere",
                    "# A level\n\n" + OddTextWithLine(9, "\t# the tiles:\n\ntiles # below") +
                        "# the end\n"}),
    RowName<LenientCase>);

// --- Malformed texts --------------------------------------------------------

struct MalformedCase {
    std::string name;
    std::string text;
    // Counted from 1 across every line of the text, comment and blank lines included.
    int line;
    // The part of the fault's message that follows "expected ".
    std::string expected;
};

void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelTextMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(LevelTextMalformed, NamesTheLineAndWhatItShouldHold) {
    const MalformedCase& c = GetParam();

    // Parsing starts from GoodLevel, not the startup level. After the fault, the level must still
    // encode to GoodLevel's record, so a text failing late, say on row 12, leaves no faces or
    // markers half applied.
    const Level before = GoodLevel();
    Level built = before;
    const std::optional<TextFault> fault = ParseLevelText(c.text, built);

    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->line, c.line);
    EXPECT_EQ(fault->expected, "expected " + c.expected);
    EXPECT_EQ(RecordOf(built), RecordOf(before));
}

// The dump of OddLevel up to and including line n.
std::string OddTextUpTo(int n) {
    // Skips n newlines, so line n keeps its own. n = 8 ends after the end marker, and n = 20 ends
    // after the row of y = 10, the eleventh.
    std::size_t end = 0;
    for (int i = 0; i < n; ++i) {
        end = kOddText.find('\n', end) + 1;
    }
    return kOddText.substr(0, end);
}

const std::string kTopFace = "\"Top\" and a colour index from 0 to 255 or a colour's name";

INSTANTIATE_TEST_SUITE_P(
    Texts, LevelTextMalformed,
    ::testing::Values(
        MalformedCase{"empty", "", 1, kTopFace + ", found the end of the text"},
        MalformedCase{"faces_out_of_order", OddTextWithLine(1, "Left 255"), 1, kTopFace},
        MalformedCase{"face_in_lower_case", OddTextWithLine(1, "top 8"), 1, kTopFace},
        MalformedCase{"face_glued_to_its_index", OddTextWithLine(1, "Top8"), 1, kTopFace},
        MalformedCase{"face_without_index", OddTextWithLine(3, "Back"), 3,
                      "\"Back\" and a colour index from 0 to 255 or a colour's name"},
        MalformedCase{"face_index_256", OddTextWithLine(3, "Back 256"), 3,
                      "\"Back\" and a colour index from 0 to 255 or a colour's name"},
        MalformedCase{"line_counted_after_comments", "# a comment\n\n" + OddTextWithLine(3, "Back"),
                      5, "\"Back\" and a colour index from 0 to 255 or a colour's name"},
        MalformedCase{"name_of_no_colour", OddTextWithLine(3, "Back Purple"), 3,
                      "\"Back\" and a colour index from 0 to 255 or a colour's name"},
        MalformedCase{"face_index_negative", OddTextWithLine(3, "Back -1"), 3,
                      "\"Back\" and a colour index from 0 to 255 or a colour's name"},
        MalformedCase{"name_of_another_colour", OddTextWithLine(4, "Right 4 White"), 4,
                      "\"Yellow\" or nothing after the colour index 4"},
        MalformedCase{"named_colour_out_of_range", OddTextWithLine(5, "Front 200 Red"), 5,
                      "\"(shown black)\" or nothing after the colour index 200"},
        MalformedCase{"note_with_a_word_more", OddTextWithLine(5, "Front 200 (shown black) x"), 5,
                      "\"(shown black)\" or nothing after the colour index 200"},
        MalformedCase{"note_split_inside_a_word", OddTextWithLine(7, "start (255, 3) not pla ced"),
                      7, "\"not placed\" or nothing after (255, 3)"},
        MalformedCase{"marker_without_parentheses", OddTextWithLine(7, "start 2, 3"), 7,
                      "\"start (x, y)\" with x and y from 0 to 255"},
        MalformedCase{"marker_without_row", OddTextWithLine(8, "end (4)"), 8,
                      "\"end (x, y)\" with x and y from 0 to 255"},
        MalformedCase{"marker_beyond_a_byte", OddTextWithLine(8, "end (4, 256)"), 8,
                      "\"end (x, y)\" with x and y from 0 to 255"},
        MalformedCase{"placed_marker_said_unplaced", OddTextWithLine(7, "start (2, 3) not placed"),
                      7, "nothing after (2, 3)"},
        MalformedCase{"unplaced_marker_said_off_board",
                      OddTextWithLine(7, "start (255, 3) outside 0-15"), 7,
                      "\"not placed\" or nothing after (255, 3)"},
        MalformedCase{"markers_swapped", OddTextWithLine(7, "end (16, 254) outside 0-15"), 7,
                      "\"start (x, y)\" with x and y from 0 to 255"},
        MalformedCase{"no_tiles_heading", OddTextWithLine(9, "tile"), 9, "\"tiles\""},
        MalformedCase{
            "row_one_short", OddTextWithLine(12, std::string(15 * 4, ' ') + "1"), 12,
            "a colour from 0 to 255 or a colour's name for tile (1, 2), found the end of the line"},
        MalformedCase{"row_with_300", OddTextWithLine(15, "0 1 2 3 300 5 6 7 0 1 2 3 4 5 6 7"), 15,
                      "a colour from 0 to 255 or a colour's name for tile (4, 5), not '300'"},
        MalformedCase{"row_with_a_word", OddTextWithLine(10, "0 1 2 3 4 5 6 7 x 1 2 3 4 5 6 7"), 10,
                      "a colour from 0 to 255 or a colour's name for tile (8, 0), not 'x'"},
        MalformedCase{"row_with_a_number_glued_to_a_word",
                      OddTextWithLine(10, "0 1 2 12x 4 5 6 7 0 1 2 3 4 5 6 7"), 10,
                      "a colour from 0 to 255 or a colour's name for tile (3, 0), not '12x'"},
        MalformedCase{"row_with_a_comma", OddTextWithLine(10, "0, 1 2 3 4 5 6 7 0 1 2 3 4 5 6 7"),
                      10, "a colour from 0 to 255 or a colour's name for tile (0, 0), not '0,'"},
        MalformedCase{"row_one_long", OddTextWithLine(25, "0 1 2 3 4 5 6 7 0 1 2 3 4 5 6 7 0"), 25,
                      "the end of the line after tile (15, 15)"},
        MalformedCase{"text_cut_after_row_10", OddTextUpTo(20), 21,
                      "the 16 tile colours of row 11, found the end of the text"},
        MalformedCase{"text_cut_after_the_markers", OddTextUpTo(8), 9,
                      "\"tiles\", found the end of the text"},
        MalformedCase{"a_seventeenth_row", kOddText + "0\n", 26,
                      "the end of the text after the last row of tiles"},
        MalformedCase{"two_dumps_in_a_row", kOddText + kOddText, 26,
                      "the end of the text after the last row of tiles"}),
    RowName<MalformedCase>);

// --- Through the program ------------------------------------------------------

using MapDumpThenBuild = MapToolTest;

// The round trip again, this time through the tool and real files. A successful build must print
// nothing on either stream, and the new file must match the original byte for byte.
TEST_F(MapDumpThenBuild, GivesBackTheSameFileAndTheSameText) {
    const std::string map = WriteMap("odd.map", OddLevel());
    const ToolRun dumped = Run({"dump", map});
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    // dumped.out is written as raw bytes so the text file holds exactly what dump printed.
    WriteBytes(
        PathOf("odd.txt"),
        std::span(reinterpret_cast<const std::uint8_t*>(dumped.out.data()), dumped.out.size()));

    const ToolRun built = Run({"build", "odd.txt", "again.map"});

    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.out + built.err, "");
    EXPECT_EQ(ReadBytes(PathOf("again.map")), ReadBytes(map));
    EXPECT_EQ(Run({"dump", "again.map"}).out, dumped.out);
}

} // namespace
} // namespace maptool_test
