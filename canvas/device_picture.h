#pragma once

#include "canvas_image.h"
#include "draw_surface.h"
#include "pixel_rect.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace kubrel {

// The canvas pixel, on one axis, that device pixel d (a whole number, counted
// from the device grid's origin) shows at ratio device pixels to the canvas
// pixel, with the canvas's pixel 0 starting border canvas pixels from that
// origin: the one under the device pixel's centre. A pointer on device pixel
// d names the same canvas pixel.
inline double CanvasPixelUnder(double d, double ratio, int border) {
    return std::floor((d + 0.5) / ratio) - border;
}

// The canvas as a screen of fractional density shows it, at 1.25, 1.5 or 1.75
// device pixels to the canvas pixel, say.
//
// Each device pixel shows the canvas pixel under its centre: every tile is one
// colour, and the device pixel under the pointer names the tile drawn there.
// But a stroke one canvas pixel wide, enlarged that way, is alternately one and
// two device pixels wide. So the figures the markers are made of, lines at 45
// degrees and circles, are drawn anew at the screen's density: each device
// pixel takes the colour that the figure, enlarged, gives its centre. A stroke
// is then as wide all along its length, and a ring as wide on all four sides.
// Every other drawing shows the canvas's own pixels, enlarged.
//
// Figures are enlarged tile by tile: the tile's canvas pixels are spread evenly
// over the device pixels that show the tile, so a figure stays inside the tile
// it was drawn in, and a tile drawn over a figure hides all of it.
//
// Every drawing goes to the canvas image first, and this picture follows it:
// the image keeps its own pixels at any density.
class DevicePicture final : public DrawSurface {
public:
    // ratio: device pixels per canvas pixel, > 0. border: the canvas's pixel 0
    // starts this many canvas pixels from the device grid's origin, right and
    // down. The picture starts as the canvas enlarged.
    DevicePicture(CanvasImage& canvas, double ratio, int border);

    void FillBox(float x1, float y1, float x2, float y2, Rgb color) override;
    void DrawLine(float x1, float y1, float x2, float y2, Rgb color) override;
    void DrawCircle(float cx, float cy, float radius, Rgb color) override;

    double Ratio() const { return ratio_; }
    // The picture covers the device pixels Offset() .. Offset() + Side() - 1
    // from the grid's origin, on both axes.
    int Offset() const { return offset_; }
    int Side() const { return side_; }
    // The first of the picture's device pixels, on one axis, that shows canvas
    // pixel k (0 <= k <= 256; k = 256 gives Side()).
    int DeviceStart(int k) const { return start_[static_cast<std::size_t>(k)]; }

    // Rows of Side() pixels, top to bottom, laid out as CanvasImage's.
    const std::uint32_t* Bits() const { return pixels_.data(); }
    int BytesPerLine() const { return side_ * 4; }
    // The colour of device pixel (dx, dy) of the picture, 0 <= dx, dy < Side().
    Rgb PixelAt(int dx, int dy) const;

private:
    void ShowCanvasPixels(const PixelRect& rect);
    void DrawDiagonal(int ax, int ay, int bx, int by, std::uint32_t pixel);
    void DrawRing(int x0, int y0, int radius, std::uint32_t pixel);
    // The tile that holds canvas pixel k (0 <= k <= 256; 256 is in the last
    // tile): its first canvas pixel, and the device pixels that show it.
    struct TileSpan {
        int first;
        int from;
        int across;
    };
    TileSpan TileSpanOf(int k) const;
    // The first device pixel whose centre, spread evenly over its tile, lies at
    // canvas coordinate k or beyond (0 <= k <= 256).
    int SpreadStart(int k) const;
    // Device pixels per canvas pixel in the tile that holds canvas pixel k.
    double TileScale(int k) const;
    std::uint32_t& At(int dx, int dy) {
        return pixels_[static_cast<std::size_t>(dy) * static_cast<std::size_t>(side_) +
                       static_cast<std::size_t>(dx)];
    }

    CanvasImage& canvas_;
    double ratio_;
    int offset_;
    int side_;
    std::vector<int> start_;     // DeviceStart, for k = 0 .. 256
    std::vector<int> source_;    // for each device pixel, the canvas pixel under its centre
    std::vector<double> spread_; // for each device pixel, its centre spread evenly over its tile
    std::vector<std::uint32_t> pixels_;
};

} // namespace kubrel
