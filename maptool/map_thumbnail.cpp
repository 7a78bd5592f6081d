#include "map_thumbnail.h"

#include "map_render.h"

#include <algorithm>
#include <cstdint>

namespace kubrel {

namespace {

constexpr int kCanvasEdge = kMapSize * kTileSize;

// Canvas pixels of the picture, one pixel each, sampled at the centres of edge
// pixels across the canvas.
RgbImage SampleDown(const RgbImage& canvas, int edge) {
    RgbImage image(edge, edge);
    const auto centre = [edge](int i) { return (2 * i + 1) * kCanvasEdge / (2 * edge); };
    for (int y = 0; y < edge; ++y) {
        const std::uint32_t* source = canvas.Row(centre(y));
        std::uint32_t* target = image.Row(y);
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

RgbImage RenderThumbnail(const Level& level, int size) {
    const int edge = ThumbnailEdge(size);
    if (edge >= kCanvasEdge) {
        return RenderLevel(level, edge / kCanvasEdge);
    }
    return SampleDown(RenderLevel(level, 1), edge);
}

} // namespace kubrel
