/*
 * Draws the level onto a DrawSurface by filling each tile with its looked-up colour, then drawing
 * the start and end markers from constant tables, then setting the face swatches. Each table gives
 * a shape as offsets from a tile's top-left pixel, drawn in table order, so a later entry
 * overdraws an earlier one where they meet. The click and paint handlers both end in DrawLevel, so
 * any repaint redraws everything.
 */
#include "canvas_drawing.h"

#include <array>

namespace kubrel {

namespace {

struct Ring {
    float radius;
    Rgb color;
};

// Each ring is an outline, not a disc; where two outlines share a pixel, the later ring's colour
// stays.
constexpr std::array<Ring, 5> kStartRings{{
    {6, kBlack},
    {5, kWhite},
    {4, kWhite},
    {3, kWhite},
    {2, kBlack},
}};
constexpr float kStartCentre = 7;

// Offsets from the anchor: from (x1, y1) to (x2, y2), in drawing order.
struct Stroke {
    float x1, y1, x2, y2;
    Rgb color;
};

// Each black edge is a diagonal shifted by one pixel: the first covers (1 + k, k) for k = 0 .. 14,
// just right of the white (k, k).
constexpr std::array<Stroke, 6> kEndStrokes{{
    {1, 0, 15, 14, kBlack}, // right of the falling diagonal
    {0, 1, 14, 15, kBlack}, // below the falling diagonal
    {14, 0, 0, 14, kBlack}, // left of the rising diagonal
    {15, 1, 1, 15, kBlack}, // below the rising diagonal
    {0, 0, 15, 15, kWhite}, // the falling diagonal
    {15, 0, 0, 15, kWhite}, // the rising diagonal
}};

} // namespace

void DrawTile(const Level& level, DrawSurface& surface, int x, int y) {
    const auto left = static_cast<float>(kTileSize * x);
    const auto top = static_cast<float>(kTileSize * y);
    constexpr auto kLast = static_cast<float>(kTileSize - 1);
    // With kLast = 15 and both corners included, tile (2, 3) fills pixels 32..47 across and 48..63
    // down.
    surface.FillBox(left, top, left + kLast, top + kLast, LookUpColor(level, level.Map(x, y)));
}

void DrawStart(DrawSurface& surface, float px, float py) {
    for (const Ring& ring : kStartRings) {
        surface.DrawCircle(px + kStartCentre, py + kStartCentre, ring.radius, ring.color);
    }
}

void DrawEnd(DrawSurface& surface, float px, float py) {
    for (const Stroke& s : kEndStrokes) {
        surface.DrawLine(px + s.x1, py + s.y1, px + s.x2, py + s.y2, s.color);
    }
}

void DrawLevel(const Level& level, DrawSurface& surface, SwatchPainter& swatches) {
    for (int x = 0; x < kMapSize; ++x) {
        for (int y = 0; y < kMapSize; ++y) {
            DrawTile(level, surface, x, y);
        }
    }
    // The markers come after every tile, because DrawTile would wipe a marker drawn earlier.
    DrawStart(surface, MarkerAnchor(level.StartX), MarkerAnchor(level.StartY));
    DrawEnd(surface, MarkerAnchor(level.EndX), MarkerAnchor(level.EndY));
    for (int face = 0; face < kFaceCount; ++face) {
        // A face's stored colour index goes through the same LookUpColor as the tiles.
        swatches.SetSwatchColor(
            FaceSwatch(face), LookUpColor(level, level.CubeColor[static_cast<std::size_t>(face)]));
    }
}

void comRedraw_Click(const Level& level, DrawSurface& surface, SwatchPainter& swatches) {
    DrawLevel(level, surface, swatches);
}

void PicMap_Paint(const Level& level, DrawSurface& surface, SwatchPainter& swatches) {
    comRedraw_Click(level, surface, swatches);
}

} // namespace kubrel
