#pragma once

// Whether a marker shown at a fractional density has even strokes, read from
// the device pixels of its tile. Each check gives an empty text when the
// strokes are even, else what is uneven.

#include "rgb.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

// Device pixel (dx, dy) of the tile, 0 <= dx, dy < side.
using TilePixels = std::function<kubrel::Rgb(int dx, int dy)>;

struct ColorRun {
    kubrel::Rgb color;
    int length;
    friend bool operator==(const ColorRun&, const ColorRun&) = default;
};

inline std::string Describe(const std::vector<ColorRun>& runs) {
    std::string text;
    for (const ColorRun& run : runs) {
        text += run.color == kubrel::kBlack ? "B" : run.color == kubrel::kWhite ? "W" : "-";
        text += std::to_string(run.length) + " ";
    }
    return text;
}

// The runs of one colour along a line of pixels.
inline std::vector<ColorRun> Runs(const std::function<kubrel::Rgb(int)>& pixel, int from, int to) {
    std::vector<ColorRun> runs;
    for (int i = from; i < to; ++i) {
        if (runs.empty() || !(runs.back().color == pixel(i))) {
            runs.push_back({pixel(i), 0});
        }
        ++runs.back().length;
    }
    return runs;
}

// A stroke one canvas pixel wide is ratio device pixels wide, give or take one.
inline bool AboutAsWide(int length, double width) {
    return std::abs(length - width) < 1;
}

// The end marker: two diagonals, each a white stroke edged on both sides by
// a black one. In every device row where the two crossings lie apart and
// inside the tile, each reads black a, white b, black a, with the same a and b
// in all such rows, a and b about the ratio; and the right half mirrors the left.
inline std::string UnevenEndMarker(const TilePixels& pixel, int side, double ratio) {
    const kubrel::Rgb tile = pixel(side / 2, 0);
    std::vector<ColorRun> pattern;
    int rows = 0;
    for (int dy = 0; dy < side; ++dy) {
        for (int dx = 0; dx < side; ++dx) {
            if (!(pixel(dx, dy) == pixel(side - 1 - dx, dy))) {
                return "row " + std::to_string(dy) + " is not mirrored at device pixel " +
                       std::to_string(dx);
            }
        }
        const auto runs = Runs([&](int dx) { return pixel(dx, dy); }, 0, side);
        if (runs.size() != 9 || !(runs.front().color == tile)) {
            continue; // a crossing reaches the tile's edge, or the two meet
        }
        const std::vector<ColorRun> left(runs.begin() + 1, runs.begin() + 4);
        if (pattern.empty()) {
            pattern = left;
        }
        if (!(left == pattern)) {
            return "row " + std::to_string(dy) + " reads " + Describe(runs) + "where others read " +
                   Describe(pattern);
        }
        ++rows;
    }
    if (rows < side / 2) {
        return "only " + std::to_string(rows) + " rows show both crossings apart";
    }
    if (!(pattern[0].color == kubrel::kBlack && pattern[1].color == kubrel::kWhite &&
          pattern[2] == pattern[0] && AboutAsWide(pattern[0].length, ratio) &&
          AboutAsWide(pattern[1].length, ratio))) {
        return "a crossing reads " + Describe(pattern);
    }
    return {};
}

// The start marker: rings about one point. Its picture mirrors about its
// centre across, down and along the diagonal; and the row through the centre
// reads black, white, black, the tile, black, white, black, each ring about
// as wide as the ratio makes it (the white three rings).
inline std::string UnevenStartMarker(const TilePixels& pixel, int side, double ratio) {
    const kubrel::Rgb tile = pixel(0, 0);
    int left = side, right = -1, top = side, bottom = -1;
    for (int dy = 0; dy < side; ++dy) {
        for (int dx = 0; dx < side; ++dx) {
            if (!(pixel(dx, dy) == tile)) {
                left = std::min(left, dx);
                right = std::max(right, dx);
                top = std::min(top, dy);
                bottom = std::max(bottom, dy);
            }
        }
    }
    if (right - left != bottom - top) {
        return "the rings cover " + std::to_string(right - left + 1) + " by " +
               std::to_string(bottom - top + 1) + " device pixels";
    }
    for (int y = 0; y <= bottom - top; ++y) {
        for (int x = 0; x <= right - left; ++x) {
            const kubrel::Rgb here = pixel(left + x, top + y);
            if (!(here == pixel(right - x, top + y) && here == pixel(left + x, bottom - y) &&
                  here == pixel(left + y, top + x))) {
                return "the rings are not mirrored at device pixel (" + std::to_string(left + x) +
                       ", " + std::to_string(top + y) + ")";
            }
        }
    }
    const int middle = top + (bottom - top) / 2;
    const auto runs = Runs([&](int dx) { return pixel(dx, middle); }, left, right + 1);
    const bool rings = runs.size() == 7 && runs[0].color == kubrel::kBlack &&
                       runs[1].color == kubrel::kWhite && runs[2].color == kubrel::kBlack &&
                       runs[3].color == tile && AboutAsWide(runs[0].length, ratio) &&
                       AboutAsWide(runs[1].length, 3 * ratio) && AboutAsWide(runs[2].length, ratio);
    return rings ? std::string{} : "the row through the centre reads " + Describe(runs);
}

} // namespace test_support
