// kubrel-map build: the map file of a level's text, from a file or standard
// input, written through the editor's own writer; nothing written for a text
// it cannot take, and no file other than a map replaced.

#include "map_text.h"
#include "map_tool_runner.h"
#include "sample_levels.h"

using namespace kubrel;

namespace maptool_test {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Builds the expected file contents with the same encoder the writer uses, so the tests compare
// against the record layout without restating it.
std::vector<std::uint8_t> RecordBytes(const Level& level) {
    const MapRecord record = EncodeRecord(level);
    return {record.begin(), record.end()};
}

// Makes the child read its standard input from the file "input.txt" in the
// test's folder (the working folder of the run).
void InputFromFile() {
    // Runs in the child before the tool starts, where the relative name resolves against the
    // test's folder. If the file cannot be opened or put on descriptor 0, the child ends at once
    // with 126, a status that cannot be mistaken for the tool's own 0 or 1. _exit also skips exit
    // handlers.
    const int fd = ::open("input.txt", O_RDONLY);
    if (fd < 0 || ::dup2(fd, 0) < 0) {
        ::_exit(126);
    }
}

struct SourceCase {
    std::string name;
    std::string textArgument; // "level.txt" or "-"
};

void PrintTo(const SourceCase& c, std::ostream* os) {
    *os << c.name;
}

class MapBuild : public MapToolTest, public ::testing::WithParamInterface<SourceCase> {
protected:
    // Puts the text where the case reads it from and runs build into MAP.
    ToolRun Build(const std::string& text, const std::string& map) {
        // With "-" the text goes to input.txt and reaches the tool through InputFromFile.
        // Otherwise it goes to level.txt, which is named on the command line, and an empty
        // function leaves the child's input alone.
        const bool standardInput = GetParam().textArgument == "-";
        WriteBytes(PathOf(standardInput ? "input.txt" : "level.txt"), Bytes(text));
        return Run({"build", GetParam().textArgument, map},
                   standardInput ? InputFromFile : std::function<void()>());
    }

    // The name the tool puts before ":LINE:" in its diagnostics, which differs by source.
    std::string TextName() const {
        return GetParam().textArgument == "-" ? "standard input" : "level.txt";
    }
};

TEST_P(MapBuild, WritesTheRecordOfTheText) {
    // Dumping a level and building it back must give exactly the record the encoder makes for that
    // level, with nothing printed on either stream.
    const ToolRun result = Build(DumpLevel(OddLevel()), "level.map");

    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
    EXPECT_EQ(ReadBytes(PathOf("level.map")), RecordBytes(OddLevel()));
}

TEST_P(MapBuild, RefusesAMalformedTextWithItsLineAndWritesNothing) {
    std::string text = DumpLevel(GoodLevel());
    text.replace(text.find("start   (0, 0)"), 14, "start   (0 0)");

    const ToolRun result = Build(text, "level.map");

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              TextName() + ":7: expected \"start (x, y)\" with x and y from 0 to 255\n");
    // No map file exists afterwards, so the text is refused before anything is created at the
    // map's path.
    EXPECT_FALSE(fs::exists(PathOf("level.map")));
}

TEST_P(MapBuild, LeavesTheOldMapAsItWasWhenTheTextIsMalformed) {
    const std::string map = WriteMap("level.map", MarkedLevel());

    const ToolRun result = Build("Top 7 White\n", map);

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, TextName() + ":2: expected \"Left\" and a colour index from 0 to 255 or "
                                       "a colour's name, found the end of the text\n");
    EXPECT_EQ(ReadBytes(map), RecordBytes(MarkedLevel()));
}

INSTANTIATE_TEST_SUITE_P(Sources, MapBuild,
                         ::testing::Values(SourceCase{"file", "level.txt"},
                                           SourceCase{"standard_input", "-"}),
                         RowName<SourceCase>);

// What may stand at the map's path before the build.
struct TargetCase {
    std::string name;
    std::function<void(const fs::path& map)> make; // nothing: no file there
    // Whether build must overwrite the target; when false, the error text and the unchanged
    // contents are checked instead.
    bool replaced;
    std::string error; // after "kubrel-map: PATH: " when not replaced
};

void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

class MapBuildTarget : public MapToolTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(MapBuildTarget, ReplacesOnlyAMapFileOrAnEmptyOne) {
    const TargetCase& c = GetParam();
    const fs::path map = Folder() / "target.map";
    if (c.make) {
        c.make(map);
    }
    // Nothing but the files themselves is compared; a folder reads as empty.
    const auto contents = [&map] {
        // A folder or a missing path reads as no bytes, so before and after can be compared in
        // every case.
        return fs::is_regular_file(map) ? ReadBytes(map) : std::vector<std::uint8_t>{};
    };
    const std::vector<std::uint8_t> before = contents();
    WriteBytes(PathOf("level.txt"), Bytes(DumpLevel(OddLevel())));

    const ToolRun result = Run({"build", "level.txt", map.string()});

    if (c.replaced) {
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ReadBytes(map), RecordBytes(OddLevel()));
    } else {
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "kubrel-map: " + map.string() + ": " + c.error + "\n");
        EXPECT_EQ(contents(), before);
    }
    // Holds for every case: target.map exists afterwards, whether created, kept or replaced, and
    // no other name appears beside the text.
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"level.txt", "target.map"}))
        << "no temporary file is left";
}

// A file is replaced when it starts with the magic or is empty, even a map cut to 9 bytes. A text,
// a file whose first eight bytes differ from the magic only in letter case, and a folder are
// refused, the folder with the system's reason.
INSTANTIATE_TEST_SUITE_P(
    Targets, MapBuildTarget,
    ::testing::Values(
        TargetCase{"no_file", {}, true, ""},
        TargetCase{"a_map", [](const fs::path& p) { WriteMapAt(p, GoodLevel()); }, true, ""},
        TargetCase{"a_map_cut_short", [](const fs::path& p) { WriteMapAt(p, GoodLevel(), 9); },
                   true, ""},
        TargetCase{"an_empty_file", [](const fs::path& p) { WriteBytes(p, {}); }, true, ""},
        TargetCase{"a_text",
                   [](const fs::path& p) { WriteBytes(p, Bytes(DumpLevel(GoodLevel()))); }, false,
                   "not a map file; build replaces only map files"},
        TargetCase{"the_magic_in_other_case",
                   [](const fs::path& p) { WriteBytes(p, Bytes("kuBmAp10 and more")); }, false,
                   "not a map file; build replaces only map files"},
        TargetCase{"a_folder", [](const fs::path& p) { fs::create_directory(p); }, false,
                   "cannot be written: Is a directory"}),
    RowName<TargetCase>);

using MapBuildInput = MapToolTest;

TEST_F(MapBuildInput, NamesATextThatCannotBeRead) {
    const ToolRun result = Run({"build", "missing.txt", "level.map"});

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "kubrel-map: missing.txt: cannot be read: No such file or directory\n");
    // A text that cannot be read leaves the folder empty: no map and no temporary file.
    EXPECT_EQ(FolderNames(), std::set<std::string>{});
}

TEST_F(MapBuildInput, RefusesATextLongerThanALevelsTextCanBe) {
    std::string text = DumpLevel(GoodLevel());
    // Adds 71680 newlines (70 * 1024), so the text passes the 65536-byte limit whatever the dump's
    // own length.
    text.append(70 * 1024, '\n');
    WriteBytes(PathOf("long.txt"), Bytes(text));

    const ToolRun result = Run({"build", "long.txt", "level.map"});

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "kubrel-map: long.txt: longer than a level's text can be (65536 bytes at most)\n");
    EXPECT_FALSE(fs::exists(PathOf("level.map")));
}

} // namespace
} // namespace maptool_test
