// kubrel-map render: the PNG holds exactly the pixels of the editor's full
// redraw, scaled by whole pixels, and a failed write leaves no PNG behind.

#include "editor_picture.h"
#include "map_tool_runner.h"
#include "sample_levels.h"

#include <QImage>
#include <csignal>
#include <grp.h>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace kubrel;

namespace maptool_test {
namespace {

// The file-size limit (RLIMIT_FSIZE) that the size tests run kubrel-map under,
// set in its child before the program starts: far below the PNG of a map at
// --scale=4, and a write beyond it fails with EFBIG rather than a signal.
constexpr rlim_t kSizeLimit = 1024;
void LimitFileSize() {
    const rlimit limit{kSizeLimit, kSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_DFL);
}

// The start on the board's last tile, the end placed but off the board.
Level EndOffBoard() {
    Level level = MarkedLevel();
    level.StartX = 15, level.StartY = 15;
    level.EndX = 4, level.EndY = 16;
    return level;
}

struct RenderCase {
    std::string name;
    Level (*level)();
    int scale;
};

void PrintTo(const RenderCase& c, std::ostream* os) {
    *os << c.name;
}

// "" when every pixel of the PNG is the canvas pixel it scales up; otherwise
// how many differ and the first of them.
std::string CompareWithCanvas(const QImage& png, const CanvasImage& canvas, int scale) {
    const QImage image = png.convertToFormat(QImage::Format_RGB32);
    long differing = 0;
    std::ostringstream first;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        const std::uint32_t* canvasRow = canvas.Bits() + (y / scale) * CanvasImage::kWidth;
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t want = canvasRow[x / scale];
            const std::uint32_t got = row[x];
            if (got != want && differing++ == 0) {
                first << "first at (" << x << ", " << y << "): 0x" << std::hex << got
                      << " instead of 0x" << want;
            }
        }
    }
    return differing == 0 ? "" : std::to_string(differing) + " pixels differ, " + first.str();
}

class MapRenderPixels : public MapToolTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(MapRenderPixels, HoldsTheEditorsPictureScaledByWholePixels) {
    const RenderCase& c = GetParam();
    const Level level = c.level();
    const std::string map = WriteMap("level.map", level);
    const std::string png = PathOf("level.png");

    const ToolRun result = Run({"render", map, png, "--scale", std::to_string(c.scale)});

    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    const QImage image(QString::fromStdString(png), "PNG");
    ASSERT_FALSE(image.isNull()) << "not a PNG";
    EXPECT_EQ(image.width(), 256 * c.scale);
    EXPECT_EQ(image.height(), 256 * c.scale);
    EXPECT_EQ(CompareWithCanvas(image, EditorPicture(level), c.scale), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, MapRenderPixels,
                         ::testing::Values(RenderCase{"markers_scale_1", MarkedLevel, 1},
                                           RenderCase{"markers_scale_3", MarkedLevel, 3},
                                           RenderCase{"end_off_board_scale_1", EndOffBoard, 1},
                                           RenderCase{"end_off_board_scale_3", EndOffBoard, 3},
                                           RenderCase{"largest_scale", MarkedLevel, 16}),
                         RowName<RenderCase>);

using MapRender = MapToolTest;

TEST_F(MapRender, DrawsAtScaleOneWithoutTheOption) {
    const std::string map = WriteMap("level.map", MarkedLevel());

    const ToolRun result = Run({"render", map, "level.png"});

    ASSERT_EQ(result.status, 0) << result.err;
    const QImage image(PathOf("level.png").c_str(), "PNG");
    EXPECT_EQ(image.size(), QSize(256, 256));
    EXPECT_EQ(CompareWithCanvas(image, EditorPicture(MarkedLevel()), 1), "");
}

TEST_F(MapRender, RefusesAMapThatDoesNotLoadAndWritesNothing) {
    const std::string map = WriteMap("cut.map", MarkedLevel(), 200);

    const ToolRun result = Run({"render", map, PathOf("cut.png")});

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "kubrel-map: " + map + ": incomplete (200 of 274 bytes)\n");
    EXPECT_EQ(FolderNames(), std::set<std::string>{"cut.map"});
}

TEST_F(MapRender, NamesThePngAndTheReasonWhenItsFolderIsMissing) {
    const std::string map = WriteMap("level.map", MarkedLevel());
    const std::string png = PathOf("missing/level.png");

    const ToolRun result = Run({"render", map, png});

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "kubrel-map: " + png + ": cannot be written: No such file or directory\n");
    EXPECT_EQ(FolderNames(), std::set<std::string>{"level.map"});
}

// A file-size limit below the PNG's size makes the write fail part of the way
// through. The signal of the limit is left to end the program, as in a shell:
// the program must ignore it itself to report the failure, keep the old PNG
// whole and leave no temporary file. The limit also binds the program's own
// standard error, a file here, so it leaves room for the message.
TEST_F(MapRender, LeavesNoPartialPngWhenTheWriteFailsHalfway) {
    const std::string map = WriteMap("level.map", MarkedLevel());
    ASSERT_EQ(Run({"render", map, "full.png", "--scale=4"}).status, 0);
    ASSERT_GT(fs::file_size(PathOf("full.png")), 2 * kSizeLimit) << "the limit must cut the PNG";
    fs::remove(PathOf("full.png"));
    const std::string png = PathOf("level.png");
    WriteBytes(png, std::vector<std::uint8_t>{'o', 'l', 'd'});

    const ToolRun result = Run({"render", map, png, "--scale=4"}, LimitFileSize);

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "kubrel-map: " + png + ": cannot be written: File too large\n");
    EXPECT_EQ(ReadText(png), "old");
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"level.map", "level.png"}));
}

// A PNG with a second hard link is rewritten in place: under the same limit it
// is refused before a byte is written, and both names keep the old PNG.
TEST_F(MapRender, KeepsAHardLinkedPngWholeUnderTheSizeLimit) {
    const std::string map = WriteMap("level.map", MarkedLevel());
    const std::string png = PathOf("level.png");
    WriteBytes(png, std::vector<std::uint8_t>{'o', 'l', 'd'});
    fs::create_hard_link(png, PathOf("other.png"));

    const ToolRun result = Run({"render", map, png, "--scale=4"}, LimitFileSize);

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "kubrel-map: " + png + ": cannot be written: File too large\n");
    EXPECT_EQ(ReadText(png), "old");
    EXPECT_EQ(fs::hard_link_count(png), 2u);
}

// Each row puts a map at level.map and something at the PNG's name that must
// not be replaced, and returns the PNG argument to pass.
struct TargetCase {
    std::string name;
    std::string (*arrange)(const fs::path& folder);
    std::string reason; // after "kubrel-map: PNG: not replaced: "
};

void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

class MapRenderTarget : public MapToolTest, public ::testing::WithParamInterface<TargetCase> {};

// The refusal comes before anything is written: every file keeps its bytes and
// no file is added.
TEST_P(MapRenderTarget, RefusesToWriteOverAMapAndChangesNothing) {
    const TargetCase& c = GetParam();
    const std::string map = WriteMap("level.map", MarkedLevel());
    const std::string png = c.arrange(Folder());
    std::map<std::string, std::string> before;
    for (const std::string& name : FolderNames()) {
        before[name] = ReadText(PathOf(name));
    }

    const ToolRun result = Run({"render", map, png});

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "kubrel-map: " + png + ": not replaced: " + c.reason + "\n");
    std::map<std::string, std::string> after;
    for (const std::string& name : FolderNames()) {
        after[name] = ReadText(PathOf(name));
    }
    EXPECT_EQ(after, before);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(PathOf("level.map"))));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, MapRenderTarget,
    ::testing::Values(
        TargetCase{"its_own_input", [](const fs::path& f) { return (f / "level.map").string(); },
                   "it is the map being rendered"},
        TargetCase{"its_input_by_another_spelling",
                   [](const fs::path& f) { return (f / "." / "level.map").string(); },
                   "it is the map being rendered"},
        TargetCase{"a_symbolic_link_to_its_input",
                   [](const fs::path& f) {
                       fs::create_symlink("level.map", f / "link.png");
                       return (f / "link.png").string();
                   },
                   "it is the map being rendered"},
        TargetCase{"a_hard_link_to_its_input",
                   [](const fs::path& f) {
                       fs::create_hard_link(f / "level.map", f / "twin.png");
                       return (f / "twin.png").string();
                   },
                   "it is the map being rendered"},
        TargetCase{"another_map",
                   [](const fs::path& f) { return WriteMapAt(f / "other.map", GoodLevel()); },
                   "it is a map file"},
        // The magic alone is enough: a map cut short is still someone's level.
        TargetCase{"a_file_with_only_the_magic",
                   [](const fs::path& f) {
                       return WriteMapAt(f / "cut.png", GoodLevel(), MAP_MAGIC.size());
                   },
                   "it is a map file"}),
    RowName<TargetCase>);

// Thumbnails are saved the same way, so a slip there cannot cost a level either.
TEST_F(MapRender, ThumbnailRefusesToWriteOverItsOwnInput) {
    const std::string map = WriteMap("level.map", MarkedLevel());
    const std::string before = ReadText(map);

    const ToolRun result = Run({"thumbnail", map, map});

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "kubrel-map: " + map + ": not replaced: it is the map being rendered\n");
    EXPECT_EQ(ReadText(map), before);
}

TEST_F(MapRender, ReplacesAnOlderPictureOrAnyOtherFile) {
    const std::string map = WriteMap("level.map", MarkedLevel());
    // Seven bytes of the magic are not a map file.
    WriteBytes(PathOf("old.png"),
               std::vector<std::uint8_t>(MAP_MAGIC.begin(), MAP_MAGIC.end() - 1));

    const ToolRun result = Run({"render", map, "old.png"});

    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(CompareWithCanvas(QImage(PathOf("old.png").c_str(), "PNG"),
                                EditorPicture(MarkedLevel()), 1),
              "");
}

// A file at the PNG's name that the user may not write, or may write but not
// read (so render cannot see whether it is a map), is refused as a map would
// be, not replaced by a new file through the folder, which the user may write.
struct ProtectedPngCase {
    const char* name;
    mode_t mode;
};

void PrintTo(const ProtectedPngCase& c, std::ostream* os) {
    *os << c.name;
}

class MapRenderProtected : public MapRender,
                           public ::testing::WithParamInterface<ProtectedPngCase> {};

TEST_P(MapRenderProtected, RefusesTheFileAndLeavesIt) {
    constexpr uid_t kNobody = 65534;
    const bool asRoot = ::geteuid() == 0;
    const std::string map = WriteMap("level.map", MarkedLevel());
    const std::string png = PathOf("old.png");
    WriteBytes(png, std::vector<std::uint8_t>{'o', 'l', 'd'});
    ASSERT_EQ(::chmod(png.c_str(), GetParam().mode), 0) << std::strerror(errno);
    if (asRoot) {
        ASSERT_EQ(::chown(Folder().c_str(), kNobody, kNobody), 0) << std::strerror(errno);
        ASSERT_EQ(::chown(png.c_str(), kNobody, kNobody), 0) << std::strerror(errno);
    }
    struct stat before {};
    ASSERT_EQ(::stat(png.c_str(), &before), 0);

    const ToolRun result = Run({"render", map, png}, [asRoot] {
        const gid_t group = kNobody;
        if (asRoot && (::setgroups(1, &group) != 0 || ::setresgid(group, group, group) != 0 ||
                       ::setresuid(kNobody, kNobody, kNobody) != 0)) {
            ::_exit(125);
        }
    });

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "kubrel-map: " + png + ": cannot be written: Permission denied\n");
    EXPECT_EQ(ReadText(png), "old");
    struct stat after {};
    ASSERT_EQ(::stat(png.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"level.map", "old.png"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, MapRenderProtected,
                         ::testing::Values(ProtectedPngCase{"write_protected", 0444},
                                           ProtectedPngCase{"write_only", 0200}),
                         [](const auto& row) { return std::string(row.param.name); });

// Looking at the PNG's first bytes must not wait on a FIFO that nobody writes.
TEST_F(MapRender, RefusesAFifoWithoutWaitingOnIt) {
    const std::string map = WriteMap("level.map", MarkedLevel());
    const std::string fifo = PathOf("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << std::strerror(errno);

    const ToolRun result = Run({"render", map, fifo});

    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.starts_with("kubrel-map: " + fifo + ": ")) << result.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A FIFO that has a reader would let a write-only open through: the PNG's path
// is looked at first, so the FIFO is never opened and its reader never sees a
// writer come and go (a hang-up).
TEST_F(MapRender, NeverOpensAFifoThatHasAReader) {
    const std::string map = WriteMap("level.map", MarkedLevel());
    const std::string fifo = PathOf("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << std::strerror(errno);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0) << std::strerror(errno);

    const ToolRun result = Run({"render", map, fifo});

    pollfd watch{reader, POLLIN, 0};
    const int ready = ::poll(&watch, 1, 0);
    ::close(reader);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "kubrel-map: " + fifo + ": cannot be written: Not a regular file\n");
    EXPECT_EQ(ready, 0) << "the FIFO was opened (events " << watch.revents << ")";
}

} // namespace
} // namespace maptool_test
