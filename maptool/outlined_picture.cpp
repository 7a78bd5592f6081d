/*
 * Draws level pictures with chosen tiles outlined in kOutlineColor, for diff's picture. PutBoard
 * renders a level at scale 1, copies it into a possibly wider image from a given column, then
 * outlines each listed tile there through OutlineTile. RenderOutlined places one board at column
 * 0, while RenderSideBySide places two, with a grey band between them. ChangedTiles lists the
 * tiles whose indexes differ, and DiffPicture outlines that same list on both boards.
 */
#include "outlined_picture.h"

#include "map_render.h"

#include <algorithm>

namespace kubrel {

namespace {

constexpr int kBoardPixels = kMapSize * kTileSize;

// Outlines the tile of the board whose left edge is at column `left` of the
// image.
void OutlineTile(RgbImage& image, int left, BoardTile tile) {
    const int x0 = left + tile.x * kTileSize;
    const int y0 = tile.y * kTileSize;
    const int last = kTileSize - 1;
    std::fill_n(image.Row(y0) + x0, kTileSize, kOutlineColor);
    std::fill_n(image.Row(y0 + last) + x0, kTileSize, kOutlineColor);
    // The top and bottom rows were filled at full width, so this loop covers only the rows between
    // them and sets just the first and last column of each.
    for (int y = y0 + 1; y < y0 + last; ++y) {
        image.Row(y)[x0] = kOutlineColor;
        image.Row(y)[x0 + last] = kOutlineColor;
    }
}

// Copies the level's picture into the image from column `left`, and outlines
// the tiles on it.
void PutBoard(RgbImage& image, int left, const Level& level, std::span<const BoardTile> tiles) {
    const RgbImage board = RenderLevel(level, 1);
    // Row by row because the target can be wider than the board; each row lands from column left.
    for (int y = 0; y < kBoardPixels; ++y) {
        std::copy_n(board.Row(y), kBoardPixels, image.Row(y) + left);
    }
    for (const BoardTile tile : tiles) {
        OutlineTile(image, left, tile);
    }
}

} // namespace

RgbImage RenderOutlined(const Level& level, std::span<const BoardTile> tiles) {
    RgbImage image(kBoardPixels, kBoardPixels);
    PutBoard(image, 0, level, tiles);
    return image;
}

RgbImage RenderSideBySide(const Level& before, const Level& after,
                          std::span<const BoardTile> tiles) {
    RgbImage image(2 * kBoardPixels + kGapWidth, kBoardPixels);
    PutBoard(image, 0, before, tiles);
    for (int y = 0; y < kBoardPixels; ++y) {
        std::fill_n(image.Row(y) + kBoardPixels, kGapWidth, kGapColor);
    }
    // After's board starts past before's board and the band: at column kBoardPixels + kGapWidth,
    // 256 + 16 = 272.
    PutBoard(image, kBoardPixels + kGapWidth, after, tiles);
    return image;
}

std::vector<BoardTile> ChangedTiles(const Level& before, const Level& after) {
    std::vector<BoardTile> tiles;
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            // With y in the outer loop, tiles come out row by row, left to right.
            if (before.Map(x, y) != after.Map(x, y)) {
                tiles.push_back({x, y});
            }
        }
    }
    return tiles;
}

RgbImage DiffPicture(const Level& before, const Level& after) {
    return RenderSideBySide(before, after, ChangedTiles(before, after));
}

} // namespace kubrel
