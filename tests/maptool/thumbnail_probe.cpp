// thumbnail-probe: the map and the checks of the thumbnail service test.
//
//   thumbnail-probe write MAP       saves a level whose tiles differ from their
//                                   neighbours, with both markers placed
//   thumbnail-probe check MAP PNG EDGE
//                                   checks that PNG is EDGE pixels square and
//                                   shows the map as the editor does: the colours
//                                   of a few tiles at their centres, and the
//                                   white middle of the end marker
//
// Prints what differs and exits 1 when a check fails.

#include "level.h"
#include "map_file.h"

#include <QColor>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

using namespace kubrel;

namespace {

Level ProbeLevel() {
    Level level = StartupLevel();
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            level.Map(x, y) = static_cast<std::uint8_t>((x + 2 * y) % 7 + 1);
        }
    }
    level.StartX = 3, level.StartY = 4;
    level.EndX = 10, level.EndY = 12;
    return level;
}

// The thumbnail pixel, across or down, that shows canvas pixel c.
int At(int c, int edge) {
    return c * edge / (kMapSize * kTileSize);
}

bool Expect(const QImage& image, int canvasX, int canvasY, Rgb want, const char* what) {
    const int edge = image.width();
    const QColor got = image.pixelColor(At(canvasX, edge), At(canvasY, edge));
    if (got.red() == want.r && got.green() == want.g && got.blue() == want.b) {
        return true;
    }
    std::printf("FAIL: %s at canvas (%d, %d): (%d, %d, %d) instead of (%d, %d, %d)\n", what,
                canvasX, canvasY, got.red(), got.green(), got.blue(), want.r, want.g, want.b);
    return false;
}

int Check(const char* mapPath, const char* pngPath, int edge) {
    Level level = StartupLevel();
    if (const Result<MapContents> read = ReadMapFile(mapPath, level);
        !read.Ok() || !read->Loaded()) {
        std::printf("FAIL: %s does not load\n", mapPath);
        return 1;
    }
    const QImage image(QString::fromLocal8Bit(pngPath), "PNG");
    if (image.width() != edge || image.height() != edge) {
        std::printf("FAIL: %s is %dx%d, not %dx%d\n", pngPath, image.width(), image.height(), edge,
                    edge);
        return 1;
    }
    bool ok = true;
    for (const auto& [x, y] : {std::pair(0, 0), std::pair(15, 0), std::pair(6, 9), std::pair(0, 15),
                               std::pair(15, 15)}) {
        const Rgb want = LookUpColor(level, level.Map(x, y));
        ok = Expect(image, 16 * x + 8, 16 * y + 8, want, "tile centre") && ok;
    }
    ok = Expect(image, 16 * level.EndX + 7, 16 * level.EndY + 7, Rgb{255, 255, 255},
                "end marker's middle") &&
         ok;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 3) {
        const FileError written = WriteMapFile(argv[2], ProbeLevel());
        if (written.Failed()) {
            std::fprintf(stderr, "thumbnail-probe: %s: %s\n", argv[2],
                         FailureText(written).c_str());
        }
        return written.Failed() ? 1 : 0;
    }
    if (mode == "check" && argc == 5) {
        return Check(argv[2], argv[3], std::atoi(argv[4]));
    }
    std::fputs("usage: thumbnail-probe write MAP | check MAP PNG EDGE\n", stderr);
    return 2;
}
