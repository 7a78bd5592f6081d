// kubrel-map thumbnail: the editor's picture at the size a file manager asks
// for, whole pixels scaled up or sampled down, and no PNG for a file that is
// not a map.

#include "editor_picture.h"
#include "map_thumbnail.h"
#include "map_tool_runner.h"
#include "sample_levels.h"

#include <QByteArray>
#include <QImage>
#include <array>
#include <sstream>
#include <sys/resource.h>

using namespace kubrel;

namespace maptool_test {
namespace {

struct EdgeCase {
    int size;
    int edge;
};

class ThumbnailEdgeOfSize : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(ThumbnailEdgeOfSize, IsTheLargestWholeMultipleOf256WithinItOrTheSizeBelow256) {
    EXPECT_EQ(ThumbnailEdge(GetParam().size), GetParam().edge);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ThumbnailEdgeOfSize,
                         ::testing::Values(EdgeCase{1, 1}, EdgeCase{128, 128}, EdgeCase{255, 255},
                                           EdgeCase{256, 256}, EdgeCase{511, 256},
                                           EdgeCase{512, 512}, EdgeCase{1000, 768},
                                           EdgeCase{1024, 1024}, EdgeCase{4096, 4096},
                                           EdgeCase{5000, 4096}, EdgeCase{1 << 30, 4096}));

// The canvas pixel that thumbnail pixel i (across or down) shows: from 256 up
// the pixel it is a whole-pixel copy of, below 256 the one under its centre.
int CanvasPixel(int i, int edge) {
    return edge >= 256 ? i / (edge / 256) : ((2 * i + 1) * 256) / (2 * edge);
}

// "" when every pixel is the canvas pixel it shows; else the first difference.
std::string CompareWithCanvas(const QImage& png, const CanvasImage& canvas) {
    const QImage image = png.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        const std::uint32_t* canvasRow =
            canvas.Bits() + CanvasPixel(y, image.height()) * CanvasImage::kWidth;
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] != canvasRow[CanvasPixel(x, image.width())]) {
                std::ostringstream first;
                first << "(" << x << ", " << y << ") is 0x" << std::hex << row[x];
                return first.str();
            }
        }
    }
    return "";
}

class MapThumbnail : public MapToolTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(MapThumbnail, HoldsTheEditorsPictureAtTheEdgeForTheSize) {
    const std::string map = WriteMap("level.map", MarkedLevel());

    const ToolRun result =
        Run({"thumbnail", "-s", std::to_string(GetParam().size), map, "level.png"});

    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
    const QImage image(PathOf("level.png").c_str(), "PNG");
    ASSERT_FALSE(image.isNull()) << "not a PNG";
    EXPECT_EQ(image.size(), QSize(GetParam().edge, GetParam().edge));
    EXPECT_EQ(CompareWithCanvas(image, EditorPicture(MarkedLevel())), "");
}

// The sizes file managers ask for, and one between two multiples of 256.
INSTANTIATE_TEST_SUITE_P(Sizes, MapThumbnail,
                         ::testing::Values(EdgeCase{100, 100}, EdgeCase{128, 128},
                                           EdgeCase{256, 256}, EdgeCase{512, 512},
                                           EdgeCase{1000, 768}));

using MapThumbnailFile = MapToolTest;

TEST_F(MapThumbnailFile, Is256PixelsWithoutASize) {
    const std::string map = WriteMap("level.map", MarkedLevel());

    const ToolRun result = Run({"thumbnail", map, "level.png"});

    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(QImage(PathOf("level.png").c_str(), "PNG").size(), QSize(256, 256));
}

// A file manager then shows the file's icon instead.
TEST_F(MapThumbnailFile, WritesNoPngForAFileOfAnotherKind) {
    WriteBytes(PathOf("photo.map"), std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0, 0, 0, 0, 0});

    const ToolRun result = Run({"thumbnail", "-s", "128", "photo.map", "photo.png"});

    EXPECT_NE(result.status, 0);
    EXPECT_EQ(result.err, "kubrel-map: photo.map: not a map file\n");
    EXPECT_EQ(FolderNames(), std::set<std::string>{"photo.map"});
}

TEST_F(MapThumbnailFile, RefusesASizeOfNoPixels) {
    const std::string map = WriteMap("level.map", MarkedLevel());

    const ToolRun result = Run({"thumbnail", "-s", "0", map, "level.png"});

    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.err.starts_with(
        "kubrel-map: -s takes a whole number of pixels, 1 or more, not '0'\n"))
        << result.err;
    EXPECT_FALSE(fs::exists(PathOf("level.png")));
}

// A thumbnail service makes an empty output file, keeps it open, runs the
// thumbnailer and reads the PNG through its own descriptor: the file must be
// filled, not replaced by another.
TEST_F(MapThumbnailFile, FillsTheEmptyOutputFileThatTheCallerHoldsOpen) {
    const std::string map = WriteMap("level.map", MarkedLevel());
    const std::string png = PathOf("tumbler-out.png");
    const int held = ::open(png.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0) << std::strerror(errno);

    const ToolRun result = Run({"thumbnail", "-s", "128", map, png});

    QByteArray seen;
    std::array<char, 4096> buffer{};
    for (ssize_t got; (got = ::pread(held, buffer.data(), buffer.size(), seen.size())) > 0;) {
        seen.append(buffer.data(), got);
    }
    ::close(held);
    ASSERT_EQ(result.status, 0) << result.err;
    const QImage image = QImage::fromData(seen, "PNG");
    EXPECT_EQ(image.size(), QSize(128, 128)) << seen.size() << " bytes seen through the descriptor";
    EXPECT_EQ(CompareWithCanvas(image, EditorPicture(MarkedLevel())), "");
}

// A write that fails part of the way leaves the output file empty, as it was.
TEST_F(MapThumbnailFile, LeavesTheEmptyOutputFileEmptyWhenTheWriteFails) {
    const std::string map = WriteMap("level.map", MarkedLevel());
    const std::string png = PathOf("out.png");
    WriteBytes(png, {});

    const ToolRun result = Run({"thumbnail", "-s", "1024", map, png}, [] {
        const rlimit limit{512, 512};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "kubrel-map: " + png + ": cannot be written: File too large\n");
    EXPECT_EQ(fs::file_size(png), 0u);
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"level.map", "out.png"}));
}

} // namespace
} // namespace maptool_test
