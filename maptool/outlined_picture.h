#pragma once

#include "level.h"
#include "rgb_image.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kubrel {

// A tile of the board: column x and row y, each 0 to 15.
struct BoardTile {
    int x = 0;
    int y = 0;

    friend bool operator==(const BoardTile&, const BoardTile&) = default;
};

// The outline's colour, orange (255, 128, 0): neither a colour of the colour
// table nor the black or white of the markers, so it shows on every tile.
inline constexpr std::uint32_t kOutlineColor = 0xFFFF8000;
// Between the two boards of a picture side by side: a band of grey
// (128, 128, 128), as wide as a tile, so neither board's edge is lost.
inline constexpr std::uint32_t kGapColor = 0xFF808080;
inline constexpr int kGapWidth = 16;

// The editor's picture of the level, exactly as render draws it (RenderLevel
// at scale 1), with each listed tile outlined over it: the 60 pixels of the
// tile whose column or row within it is its first or last take kOutlineColor,
// markers included. Every other pixel is render's.
RgbImage RenderOutlined(const Level& level, std::span<const BoardTile> tiles);

// The two levels' outlined pictures side by side, 256 + kGapWidth + 256 pixels
// wide and 256 high: before's at columns 0 to 255, then the band of
// kGapColor, then after's, each with the same tiles outlined.
RgbImage RenderSideBySide(const Level& before, const Level& after,
                          std::span<const BoardTile> tiles);

// The tiles whose colour index differs between the two levels, row by row.
std::vector<BoardTile> ChangedTiles(const Level& before, const Level& after);

// diff's picture: the two levels side by side (RenderSideBySide) with every
// tile whose colour index changed outlined on both.
RgbImage DiffPicture(const Level& before, const Level& after);

} // namespace kubrel
