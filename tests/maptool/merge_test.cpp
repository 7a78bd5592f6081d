// kubrel-map merge BASE OURS THEIRS [NAME] run by hand: what it saves over
// OURS, what it says, what it refuses, and the pictures of merge --picture and
// diff --picture, pixel by pixel. The merge of every kind of unit through a
// real git is in git_merge_test.cpp.

#include "editor_picture.h"
#include "map_merge.h"
#include "map_tool_runner.h"
#include "sample_levels.h"
#include "watched_system_calls.h"

#include <QImage>
#include <random>
#include <sstream>
#include <sys/stat.h>

using namespace kubrel;

namespace maptool_test {
namespace {

constexpr std::uint32_t kOrange = 0xFFFF8000; // the outline, (255, 128, 0)
constexpr std::uint32_t kGrey = 0xFF808080;   // between two boards, (128, 128, 128)

struct Tile {
    int x;
    int y;
    friend bool operator==(const Tile&, const Tile&) = default;
};

// The picture the drawing rules give: the editor's picture of each level,
// side by side with a grey band 16 pixels wide between, and on each the
// 60 edge pixels of every listed tile orange.
std::vector<std::uint32_t> ExpectedPicture(const std::vector<Level>& boards,
                                           const std::vector<Tile>& outlined, int& width) {
    width = static_cast<int>(boards.size()) * 272 - 16;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * 256, kGrey);
    for (std::size_t board = 0; board < boards.size(); ++board) {
        const CanvasImage canvas = EditorPicture(boards[board]);
        const int left = static_cast<int>(board) * 272;
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const bool listed = std::find(outlined.begin(), outlined.end(),
                                              Tile{x / 16, y / 16}) != outlined.end();
                const bool edge = x % 16 == 0 || x % 16 == 15 || y % 16 == 0 || y % 16 == 15;
                pixels[static_cast<std::size_t>(y * width + left + x)] =
                    listed && edge ? kOrange : canvas.Bits()[y * 256 + x];
            }
        }
    }
    return pixels;
}

// "" when the PNG holds exactly the expected picture; otherwise what differs.
std::string ComparePicture(const std::string& png, const std::vector<Level>& boards,
                           const std::vector<Tile>& outlined) {
    const QImage image =
        QImage(QString::fromStdString(png), "PNG").convertToFormat(QImage::Format_RGB32);
    int width = 0;
    const std::vector<std::uint32_t> want = ExpectedPicture(boards, outlined, width);
    if (image.width() != width || image.height() != 256) {
        return "the picture is " + std::to_string(image.width()) + " by " +
               std::to_string(image.height()) + ", not " + std::to_string(width) + " by 256";
    }
    long differing = 0;
    std::ostringstream first;
    for (int y = 0; y < 256; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t expected = want[static_cast<std::size_t>(y * width + x)];
            if (row[x] != expected && differing++ == 0) {
                first << "first at (" << x << ", " << y << "): 0x" << std::hex << row[x]
                      << " instead of 0x" << expected;
            }
        }
    }
    return differing == 0 ? "" : std::to_string(differing) + " pixels differ, " + first.str();
}

// The base the cases change: MarkedLevel with the start on (0, 0) and
// tile (5, 6) yellow.
Level Base() {
    Level level = MarkedLevel();
    level.StartX = 0, level.StartY = 0;
    level.Map(5, 6) = 4;
    return level;
}

// Ours and theirs of a merge with a clashing tile and a clashing start, and
// a clean change of a tile on each side.
Level Ours() {
    Level level = Base();
    level.Map(5, 6) = 1, level.Map(0, 0) = 2;
    level.StartX = 4, level.StartY = 4;
    return level;
}
Level Theirs() {
    Level level = Base();
    level.Map(5, 6) = 3, level.Map(9, 0) = 255;
    level.StartX = 10, level.StartY = 10;
    return level;
}
Level Merged() {
    Level level = Ours();
    level.Map(9, 0) = 255;
    return level;
}

class MapMerge : public MapToolTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MapToolTest::SetUp());
        base_ = WriteMap("base.map", Base());
        ours_ = WriteMap("ours.map", Ours());
        theirs_ = WriteMap("theirs.map", Theirs());
    }

    std::string base_, ours_, theirs_;
};

TEST_F(MapMerge, SavesTheMergeOverOursAndNamesEachConflictAfterOursPath) {
    const ToolRun result = Run({"merge", base_, ours_, theirs_});

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, ours_ + ": start: base (0, 0), ours (4, 4), theirs (10, 10)\n" + ours_ +
                              ": tile (5, 6): base 4 Yellow, ours 1 Red, theirs 3 Blue\n");
    EXPECT_EQ(ReadBytes(ours_), RecordOf(Merged()));
    EXPECT_EQ(ReadBytes(base_), RecordOf(Base()));
    EXPECT_EQ(ReadBytes(theirs_), RecordOf(Theirs()));
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"base.map", "ours.map", "theirs.map"}));
}

TEST_F(MapMerge, ExitsWithZeroWhenNothingClashes) {
    const std::string same = WriteMap("same.map", Ours());

    const ToolRun result = Run({"merge", base_, ours_, same, "level.map"});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(ReadBytes(ours_), RecordOf(Ours()));
}

// git's %P names the map, in the conflicts and in a refusal; a name that
// could act on the terminal or forge a line is quoted.
TEST_F(MapMerge, NamesTheMapAsGivenQuotedWhenItIsNotPlain) {
    const std::string notMap = PathOf("notes.txt");
    WriteBytes(notMap, std::vector<std::uint8_t>{'h', 'i', '\n'});
    for (const auto& [name, printed] :
         {std::pair<std::string, std::string>("levels/level.map", "levels/level.map"),
          {"x\nlevel.map: ok", R"("x\nlevel.map: ok")"},
          {"\x1b]0;owned\x07.map", R"("\033]0;owned\a.map")"}}) {
        WriteMap("ours.map", Ours());

        const ToolRun merged = Run({"merge", base_, ours_, theirs_, name});
        const ToolRun refused = Run({"merge", base_, ours_, notMap, name});

        EXPECT_EQ(merged.status, 1);
        EXPECT_EQ(merged.err.substr(0, merged.err.find('\n') + 1),
                  printed + ": start: base (0, 0), ours (4, 4), theirs (10, 10)\n");
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err, "kubrel-map: " + printed + ": theirs: not a map file\n");
    }
}

// A map that is longer than its record merges as its first 274 bytes, and
// the merge saves the record alone, as the editor saves a map.
TEST_F(MapMerge, SavesTheRecordAloneOverALongerMap) {
    std::vector<std::uint8_t> longer = RecordOf(Ours());
    longer.resize(300, 'x');
    WriteBytes(ours_, longer);

    EXPECT_EQ(Run({"merge", base_, ours_, theirs_}).status, 1);
    EXPECT_EQ(ReadBytes(ours_), RecordOf(Merged()));
}

// Another program's save of OURS while the merge ran is its user's work: the
// merge leaves it as it is rather than put its own result over it. The other
// save lands at the first read that the merge's own save makes of OURS, its
// check of the file it is about to replace.
TEST_F(MapMerge, LeavesOursThatChangedSinceItWasReadAsItIs) {
    const ChildReport merged = RunInChild([&](std::string& words) {
        bool changed = false;
        const WatchSystemCalls watch([&](std::string_view name, int) {
            if (name == "pread" && !changed) {
                changed = true;
                WriteMapAt(ours_, GoodLevel());
            }
            return 0;
        });
        std::ostringstream err;
        const int status = MergeMapFiles({base_, ours_, theirs_, "", ""}, err, err);
        words = err.str();
        return changed ? status : 100;
    });

    EXPECT_EQ(merged.exit_code, 2) << merged.message;
    EXPECT_EQ(merged.message,
              "kubrel-map: " + ours_ + ": changed while it was being merged; left as it is\n");
    EXPECT_EQ(ReadBytes(ours_), RecordOf(GoodLevel()));
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"base.map", "ours.map", "theirs.map"}));
}

// A level whose every unit is drawn from a few values, so that random
// triples share many units and differ in many.
Level RandomLevel(std::mt19937& random) {
    std::uniform_int_distribution<int> value(0, 2);
    const auto byte = [&] {
        return static_cast<std::uint8_t>(value(random) == 0 ? 255 : value(random));
    };
    Level level = StartupLevel();
    for (std::uint8_t& color : level.CubeColor) {
        color = byte();
    }
    level.StartX = byte(), level.StartY = byte(), level.EndX = byte(), level.EndY = byte();
    for (std::uint8_t& tile : level.Map.bytes) {
        tile = byte();
    }
    return level;
}

// The offsets in the map record of the unit a conflict names.
std::vector<std::size_t> RecordOffsets(const MergeConflict& conflict) {
    if (conflict.tile) {
        return {static_cast<std::size_t>(18 + conflict.tile->x + 16 * conflict.tile->y)};
    }
    const std::string unit = conflict.line.substr(0, conflict.line.find(':'));
    if (unit == "start" || unit == "end") {
        return unit == "start" ? std::vector<std::size_t>{14, 15}
                               : std::vector<std::size_t>{16, 17};
    }
    const char* faces[] = {"Top face",   "Left face",  "Back face",
                           "Right face", "Front face", "Bottom face"};
    for (std::size_t face = 0; face < 6; ++face) {
        if (unit == faces[face]) {
            return {8 + face};
        }
    }
    ADD_FAILURE() << "no unit named in " << conflict.line;
    return {};
}

// The laws of a three-way merge, on random levels: a side that changed
// nothing takes the other's level whole; the two sides swapped clash at the
// same units, and the merge differs from each side only where it took the
// other's value or the two clash.
TEST(MergeLevels, KeepsTheLawsOfAThreeWayMerge) {
    std::mt19937 random(31);
    for (int round = 0; round < 200; ++round) {
        const Level base = RandomLevel(random);
        const Level ours = RandomLevel(random);
        const Level theirs = RandomLevel(random);

        const LevelMerge onlyTheirs = MergeLevels(base, base, theirs);
        const LevelMerge onlyOurs = MergeLevels(base, ours, base);
        const LevelMerge alike = MergeLevels(std::nullopt, ours, ours);
        const LevelMerge both = MergeLevels(base, ours, theirs);
        const LevelMerge swapped = MergeLevels(base, theirs, ours);

        EXPECT_EQ(RecordOf(onlyTheirs.merged), RecordOf(theirs));
        EXPECT_TRUE(onlyTheirs.conflicts.empty());
        EXPECT_EQ(RecordOf(onlyOurs.merged), RecordOf(ours));
        EXPECT_TRUE(onlyOurs.conflicts.empty());
        EXPECT_EQ(RecordOf(alike.merged), RecordOf(ours));
        EXPECT_TRUE(alike.conflicts.empty());
        ASSERT_EQ(both.conflicts.size(), swapped.conflicts.size());
        for (std::size_t i = 0; i < both.conflicts.size(); ++i) {
            EXPECT_EQ(both.conflicts[i].tile, swapped.conflicts[i].tile);
            EXPECT_EQ(both.conflicts[i].line.substr(0, both.conflicts[i].line.find(':')),
                      swapped.conflicts[i].line.substr(0, swapped.conflicts[i].line.find(':')));
        }
        // Where nothing clashes the two orders agree.
        std::vector<std::uint8_t> a = RecordOf(both.merged), b = RecordOf(swapped.merged);
        for (const MergeConflict& conflict : both.conflicts) {
            for (const std::size_t at : RecordOffsets(conflict)) {
                a[at] = b[at] = 0;
            }
        }
        EXPECT_EQ(a, b) << "round " << round;
    }
}

struct RefusalCase {
    std::string name;
    int side; // 0 base, 1 ours, 2 theirs
    std::function<void(const fs::path& file)> make;
    std::string reason;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class MapMergeRefusal : public MapMerge, public ::testing::WithParamInterface<RefusalCase> {};

// Whichever file is at fault, merge says so under its name, or git's name
// and the side, exits with 2 and leaves OURS as it was, byte for byte.
TEST_P(MapMergeRefusal, NamesTheFileAndLeavesOursAsItWas) {
    const RefusalCase& c = GetParam();
    const std::string paths[] = {base_, ours_, theirs_};
    const char* sides[] = {"base", "ours", "theirs"};
    fs::remove(paths[c.side]);
    c.make(paths[c.side]);
    const std::vector<std::uint8_t> oursBefore = ReadBytes(ours_);

    for (const std::string& name : {std::string(), std::string("level.map")}) {
        std::vector<std::string> args{"merge", "--picture", PathOf("merge.png"),
                                      base_,   ours_,       theirs_};
        if (!name.empty()) {
            args.push_back(name);
        }

        const ToolRun result = Run(args);

        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, name.empty()
                                  ? "kubrel-map: " + paths[c.side] + ": " + c.reason + "\n"
                                  : "kubrel-map: level.map: " + std::string(sides[c.side]) + ": " +
                                        c.reason + "\n");
        EXPECT_EQ(ReadBytes(ours_), oursBefore);
        EXPECT_FALSE(fs::exists(PathOf("merge.png")));
    }
}

void WriteText(const fs::path& file) {
    WriteBytes(file, std::vector<std::uint8_t>{'n', 'o', 't', 'e', 's', '\n'});
}
void WriteNothing(const fs::path& file) {
    WriteBytes(file, std::vector<std::uint8_t>{});
}
void WriteCut(const fs::path& file) {
    WriteMapAt(file, Base(), 273);
}
void MakeFifo(const fs::path& file) {
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
}
void MakeNothing(const fs::path&) {}

INSTANTIATE_TEST_SUITE_P(
    Files, MapMergeRefusal,
    ::testing::Values(
        RefusalCase{"base_not_a_map", 0, WriteText, "not a map file"},
        RefusalCase{"base_cut_short", 0, WriteCut, "incomplete (273 of 274 bytes)"},
        RefusalCase{"base_missing", 0, MakeNothing, "cannot be read: No such file or directory"},
        RefusalCase{"ours_not_a_map", 1, WriteText, "not a map file"},
        RefusalCase{"ours_empty", 1, WriteNothing, "not a map file"},
        RefusalCase{"ours_cut_short", 1, WriteCut, "incomplete (273 of 274 bytes)"},
        RefusalCase{"theirs_not_a_map", 2, WriteText, "not a map file"},
        RefusalCase{"theirs_empty", 2, WriteNothing, "not a map file"},
        RefusalCase{"theirs_a_fifo", 2, MakeFifo, "cannot be read: Not a regular file"}),
    RowName<RefusalCase>);

// The picture of the merge: the merged map as render draws it, with exactly
// the conflicting tiles outlined, not the start's, nor a tile that merged.
TEST_F(MapMerge, PictureOutlinesExactlyTheConflictingTiles) {
    Level theirs = Theirs();
    theirs.Map(15, 0) = 0; // 255 in the base: a clean change, no outline
    theirs.Map(0, 15) = 7; // beside a clash on the board's edge
    Level ours = Ours();
    ours.Map(0, 15) = 4;
    WriteMap("ours.map", ours);
    WriteMap("theirs.map", theirs);
    Level merged = ours;
    merged.Map(9, 0) = 255, merged.Map(15, 0) = 0;

    const ToolRun result = Run({"merge", "--picture", "merge.png", base_, ours_, theirs_});

    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(ReadBytes(ours_), RecordOf(merged));
    EXPECT_EQ(ComparePicture(PathOf("merge.png"), {merged}, {{5, 6}, {0, 15}}), "");
}

TEST_F(MapMerge, PictureOfACleanMergeIsRendersPicture) {
    const ToolRun result =
        Run({"merge", "--picture=merge.png", base_, ours_, WriteMap("same.map", Base())});

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ComparePicture(PathOf("merge.png"), {Ours()}, {}), "");
    EXPECT_EQ(ReadBytes(ours_), RecordOf(Ours()));
}

// The picture is never saved over a map, nor over one of the files merged:
// the empty base is no map file, but it is the base.
TEST_F(MapMerge, PictureIsNeverSavedOverAMap) {
    const std::string empty = PathOf("empty.map");
    WriteNothing(empty);
    const std::string other = WriteMap("other.map", GoodLevel());
    for (const auto& [picture, reason] :
         {std::pair<std::string, std::string>(other, "not replaced: it is a map file"),
          {theirs_, "not replaced: it is the map being rendered"},
          {empty, "not replaced: it is the map being rendered"}}) {
        const ToolRun result = Run({"merge", "--picture", picture, empty, ours_, theirs_});

        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "kubrel-map: " + picture + ": " + reason + "\n");
        EXPECT_EQ(ReadBytes(ours_), RecordOf(Ours()));
    }
    EXPECT_EQ(ReadBytes(empty), std::vector<std::uint8_t>{});
    EXPECT_EQ(ReadBytes(theirs_), RecordOf(Theirs()));
    EXPECT_EQ(ReadBytes(other), RecordOf(GoodLevel()));
}

using MapDiffPicture = MapToolTest;

// diff --picture: the old and the new map side by side, every tile whose
// value changed outlined on both, a moved marker or face not at all.
TEST_F(MapDiffPicture, OutlinesExactlyTheChangedTilesOnBothMaps) {
    Level after = MarkedLevel();
    after.Map(0, 0) = 1, after.Map(15, 0) = 200, after.Map(7, 15) = 6, after.Map(12, 13) = 3;
    after.StartX = 9, after.CubeColor[2] = 0;
    const std::string a = WriteMap("a.map", MarkedLevel());
    const std::string b = WriteMap("b.map", after);

    const ToolRun result = Run({"diff", "--picture", "diff.png", a, b});

    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 6) << result.out;
    EXPECT_EQ(ComparePicture(PathOf("diff.png"), {MarkedLevel(), after},
                             {{0, 0}, {15, 0}, {12, 13}, {7, 15}}),
              "");
}

TEST_F(MapDiffPicture, OfTheSameMapHasNoOutline) {
    const std::string a = WriteMap("a.map", OddLevel());

    const ToolRun result = Run({"diff", a, a, "--picture", "diff.png"});

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ComparePicture(PathOf("diff.png"), {OddLevel(), OddLevel()}, {}), "");
}

// A picture that cannot be saved is trouble (2), after the changes are printed.
TEST_F(MapDiffPicture, ThatCannotBeSavedIsTrouble) {
    const std::string a = WriteMap("a.map", MarkedLevel());
    const std::string b = WriteMap("b.map", GoodLevel());

    const ToolRun overMap = Run({"diff", "--picture", b, a, b});
    const ToolRun noFolder = Run({"diff", "--picture", "none/diff.png", a, b});

    EXPECT_EQ(overMap.status, 2);
    EXPECT_EQ(overMap.err, "kubrel-map: " + b + ": not replaced: it is the map being rendered\n");
    EXPECT_EQ(ReadBytes(b), RecordOf(GoodLevel()));
    EXPECT_EQ(noFolder.status, 2);
    EXPECT_EQ(noFolder.err,
              "kubrel-map: none/diff.png: cannot be written: No such file or directory\n");
    EXPECT_NE(noFolder.out, "");
}

struct UsageCase {
    std::string name;
    std::vector<std::string> args;
    std::string error; // the first line on standard error, after "kubrel-map: "
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class MapMergeUsage : public MapMerge, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(MapMergeUsage, ExitsWithTwoAndLeavesOursAsItWas) {
    const UsageCase& c = GetParam();
    std::vector<std::string> args = c.args;

    const ToolRun result = Run(args);

    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), "kubrel-map: " + c.error);
    EXPECT_EQ(ReadBytes(ours_), RecordOf(Ours()));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, MapMergeUsage,
    ::testing::Values(
        UsageCase{
            "two_maps", {"merge", "base.map", "ours.map"}, "merge takes BASE OURS THEIRS [NAME]"},
        UsageCase{"five_operands",
                  {"merge", "base.map", "ours.map", "theirs.map", "level.map", "more"},
                  "merge takes BASE OURS THEIRS [NAME]"},
        UsageCase{"picture_without_file",
                  {"merge", "base.map", "ours.map", "theirs.map", "--picture"},
                  "--picture takes the PNG file to write"},
        UsageCase{"picture_empty",
                  {"merge", "--picture=", "base.map", "ours.map", "theirs.map"},
                  "--picture takes the PNG file to write"},
        UsageCase{"picture_to_render",
                  {"render", "ours.map", "a.png", "--picture", "b.png"},
                  "unknown option '--picture' for render"}),
    RowName<UsageCase>);

} // namespace
} // namespace maptool_test
