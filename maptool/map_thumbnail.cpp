#include "map_thumbnail.h"

#include "command_line.h"
#include "map_render.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kCanvasEdge = kMapSize * kTileSize;

// Canvas pixels of the picture, one QImage pixel each, sampled at the centres of
// edge pixels across the canvas.
QImage SampleDown(const QImage& canvas, int edge) {
    QImage image(edge, edge, QImage::Format_RGB32);
    const auto centre = [edge](int i) { return (2 * i + 1) * kCanvasEdge / (2 * edge); };
    for (int y = 0; y < edge; ++y) {
        const auto* source =
            reinterpret_cast<const std::uint32_t*>(canvas.constScanLine(centre(y)));
        auto* target = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < edge; ++x) {
            target[x] = source[centre(x)];
        }
    }
    return image;
}

} // namespace

int ThumbnailEdge(int size) {
    if (size < kCanvasEdge) {
        return std::max(size, 1);
    }
    return std::min(size / kCanvasEdge, kMaxScale) * kCanvasEdge;
}

QImage RenderThumbnail(const Level& level, int size) {
    const int edge = ThumbnailEdge(size);
    if (edge >= kCanvasEdge) {
        return RenderLevel(level, edge / kCanvasEdge);
    }
    return SampleDown(RenderLevel(level, 1), edge);
}
