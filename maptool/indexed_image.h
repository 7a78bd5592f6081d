#pragma once

#include "rgb_image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kubrel {

// A picture of at most 256 colours as a palette and, for each pixel, the index
// of its colour: the layout of a palette PNG's rows.
struct IndexedImage {
    int width = 0;
    int height = 0;
    // The fewest bits, 1, 2, 4 or 8, that hold every index.
    int bit_depth = 8;
    // Each colour once, 0xFFRRGGBB, in the order the pixels first show it
    // (row by row, left to right).
    std::vector<std::uint32_t> palette;
    // height rows of row_bytes bytes. Within a byte the leftmost pixel takes the
    // highest bits; the bits after a row's last pixel are 0.
    std::size_t row_bytes = 0;
    std::unique_ptr<std::uint8_t[]> rows;

    const std::uint8_t* Row(int y) const {
        return rows.get() + static_cast<std::size_t>(y) * row_bytes;
    }
};

// The image as indices into its own colours, or nothing when it has more than
// 256 colours. Pixel (x, y) of the result indexes the colour of pixel (x, y).
std::optional<IndexedImage> ToIndexedImage(const RgbImage& image);

} // namespace kubrel
