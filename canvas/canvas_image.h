#pragma once

#include "draw_surface.h"
#include "pixel_rect.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kubrel {

// The off-screen canvas: 256 by 256 RGB pixels, black at first, drawn by our own
// rasterisers. The window shows these very pixels.
//
// Coordinates: pixel (i, j) covers the square [i, i + 1) x [j, j + 1), so a
// coordinate c falls on pixel floor(c). Whole-number coordinates name their
// pixel; 37.5 falls on pixel 37 and -0.25 on pixel -1, off the canvas. A circle's
// radius is rounded to the nearest whole pixel. NaN coordinates draw nothing.
//
// The image also keeps the rectangle of pixels drawn since TakeDirtyRect was
// last called, so that the window repaints only that part, and the rectangle
// the last drawing covered.
class CanvasImage final : public DrawSurface {
public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 256;

    CanvasImage();

    void FillBox(float x1, float y1, float x2, float y2, Rgb color) override;
    void DrawLine(float x1, float y1, float x2, float y2, Rgb color) override;
    void DrawCircle(float cx, float cy, float radius, Rgb color) override;

    // The colour of pixel (x, y), 0 <= x, y < 256.
    Rgb PixelAt(int x, int y) const;

    // Rows of 256 pixels, top to bottom, each pixel 0xFFRRGGBB in one 32-bit word:
    // the layout of QImage::Format_RGB32, so the window can show it without a copy.
    const std::uint32_t* Bits() const { return pixels_.data(); }
    static constexpr int kBytesPerLine = kWidth * 4;

    // The pixels drawn since the last call (empty when none); starts afresh.
    PixelRect TakeDirtyRect();

    // The smallest rectangle holding the pixels the last drawing set (empty
    // when it set none).
    PixelRect LastDrawn() const;

    static constexpr std::uint32_t Pack(Rgb c) {
        return 0xFF000000u | static_cast<std::uint32_t>(c.r) << 16 |
               static_cast<std::uint32_t>(c.g) << 8 | c.b;
    }

private:
    // The smallest box, corners included, that holds a set of pixels. The empty
    // set's box is turned inside out, so that widening by it changes nothing and
    // widening needs no test.
    struct Extent {
        int left = kWidth, top = kHeight, right = -1, bottom = -1;
        void Add(int x, int y) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        void Add(const Extent& other) {
            left = std::min(left, other.left);
            right = std::max(right, other.right);
            top = std::min(top, other.top);
            bottom = std::max(bottom, other.bottom);
        }
        PixelRect Rect() const {
            if (right < left || bottom < top) {
                return {};
            }
            return {left, top, right - left + 1, bottom - top + 1};
        }
    };

    void Plot(long long x, long long y, std::uint32_t pixel, Extent& extent);
    // A drawing set the pixels of extent; or none.
    void Drawn(const Extent& extent);
    void NothingDrawn() { last_ = Extent{}; }
    // Sets pixel (x, y), which the caller has made sure lies on the canvas.
    void Set(int x, int y, std::uint32_t pixel) {
        pixels_[static_cast<std::size_t>(y * kWidth + x)] = pixel;
    }

    // Rows start on a cache line, every fourth pixel on a 16-byte boundary: a
    // tile's row of 64 bytes is one line, stored without a split.
    alignas(64) std::array<std::uint32_t, kWidth * kHeight> pixels_;
    Extent drawn_; // since TakeDirtyRect
    Extent last_;  // by the last drawing
};

} // namespace kubrel
