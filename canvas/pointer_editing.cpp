/*
 * Turns pointer events on the canvas into level edits. An accepted event goes to PlotTile, which
 * snaps the position to its tile. Then, by the level's EditMode, it paints the tile or moves the
 * start or end marker there, drawing through the DrawSurface and storing the change in the Level.
 * A release sets EditMode back to PaintTiles, so a marker follows a drag until the button is let
 * go.
 */
#include "pointer_editing.h"

#include "canvas_drawing.h"

#include <algorithm>
#include <cmath>

namespace kubrel {

namespace {

constexpr float kCanvasSize = static_cast<float>(kMapSize * kTileSize);
constexpr int kLastPixel = kMapSize * kTileSize - 1;

struct SnappedCoordinate {
    float pixel; // where the tile's box and markers are drawn
    int tile;    // 0..15
};

// Example: 37.3 gives n = 37 and r = 5, so pixel 32.3 and tile round(2.02) = 2; 255.7 gives n =
// 256, clamped to 255, r = 15, pixel 240.7 and tile 15. The pixel always lies within 1/2 of n - r,
// a multiple of 16, so rounding pixel / 16 recovers n div 16.
SnappedCoordinate Snap(float coordinate) {
    // nearbyint rounds to nearest, ties to even, in the default rounding mode.
    const int n = std::min(static_cast<int>(std::nearbyint(coordinate)), kLastPixel);
    const int r = n % kTileSize;
    const float pixel = coordinate - static_cast<float>(r);
    return {pixel, static_cast<int>(std::nearbyint(pixel / kTileSize))};
}

// Moves one marker to tile (tx, ty), drawn at (x, y), after wiping its old tile.
template <typename DrawMarker>
void MoveMarker(Level& level, DrawSurface& surface, std::uint8_t& column, std::uint8_t& row,
                float x, float y, int tx, int ty, DrawMarker draw) {
    // The old tile is drawn again from the level while column and row still name it, which wipes
    // the marker from there.
    if (IsPlaced(column) && IsOnMap(column, row)) {
        DrawTile(level, surface, column, row);
    }
    column = static_cast<std::uint8_t>(tx);
    row = static_cast<std::uint8_t>(ty);
    draw(surface, x, y);
}

void PaintTile(Level& level, DrawSurface& surface, float x, float y, int tx, int ty) {
    constexpr auto kLast = static_cast<float>(kTileSize - 1);
    const auto color_index = static_cast<std::size_t>(level.CurrentColor);
    surface.FillBox(x, y, x + kLast, y + kLast, LookUpColor(level, color_index));
    // The fill covers any marker on the tile, so each one standing here is drawn again on top.
    if (level.StartX == tx && level.StartY == ty) {
        DrawStart(surface, x, y);
    }
    if (level.EndX == tx && level.EndY == ty) {
        DrawEnd(surface, x, y);
    }
    level.Map(tx, ty) = static_cast<std::uint8_t>(level.CurrentColor);
}

} // namespace

bool IsAcceptedEvent(std::int16_t button, float x, float y) {
    // Strict comparisons leave out the canvas's top and left edge lines, and any comparison with
    // NaN is false.
    return button == kLeftButton && x > 0 && y > 0 && x < kCanvasSize && y < kCanvasSize;
}

void PicMap_MouseMove(Level& level, DrawSurface& surface, std::int16_t button,
                      std::int16_t /*shift*/, float x, float y) {
    if (IsAcceptedEvent(button, x, y)) {
        PlotTile(level, surface, x, y);
    }
}

void PicMap_MouseUp(Level& level, DrawSurface& surface, std::int16_t button, std::int16_t /*shift*/,
                    float x, float y) {
    if (IsAcceptedEvent(button, x, y)) {
        PlotTile(level, surface, x, y);
    }
    level.EditMode = PaintTiles;
}

void PlotTile(Level& level, DrawSurface& surface, float& x, float& y) {
    if (!IsAcceptedEvent(kLeftButton, x, y)) {
        return;
    }
    const SnappedCoordinate sx = Snap(x);
    const SnappedCoordinate sy = Snap(y);
    x = sx.pixel;
    y = sy.pixel;
    // Set in every mode, even one that then draws nothing.
    level.Unsaved = true;
    switch (level.EditMode) {
    case PaintTiles:
        PaintTile(level, surface, x, y, sx.tile, sy.tile);
        break;
    case PlaceStart:
        MoveMarker(level, surface, level.StartX, level.StartY, x, y, sx.tile, sy.tile, DrawStart);
        break;
    case PlaceEnd:
        MoveMarker(level, surface, level.EndX, level.EndY, x, y, sx.tile, sy.tile, DrawEnd);
        break;
    default:
        break;
    }
}

} // namespace kubrel
