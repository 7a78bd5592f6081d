#include "device_picture.h"

#include "level.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kubrel {

namespace {

constexpr int kSide = CanvasImage::kWidth; // the canvas is square

// True when c falls on one of the canvas's pixels (false for NaN): the canvas
// then draws at its truncation.
bool OnCanvas(float c) {
    return c >= 0 && c < static_cast<float>(kSide);
}

// The first device pixel from the grid's origin whose centre lies in canvas
// pixel k or beyond.
int FirstDevicePixel(int k, double ratio, int border) {
    int d = std::max(0, static_cast<int>(std::floor((k + border) * ratio)) - 2);
    while (CanvasPixelUnder(d, ratio, border) < k) {
        ++d;
    }
    return d;
}

int TileOf(int k) {
    return std::min(k / kTileSize, kMapSize - 1);
}

} // namespace

DevicePicture::DevicePicture(CanvasImage& canvas, double ratio, int border)
    : canvas_(canvas), ratio_(ratio), offset_(FirstDevicePixel(0, ratio, border)),
      side_(FirstDevicePixel(kSide, ratio, border) - offset_),
      start_(static_cast<std::size_t>(kSide + 1)), source_(static_cast<std::size_t>(side_)),
      spread_(static_cast<std::size_t>(side_)),
      pixels_(static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_)) {
    for (int d = 0; d < side_; ++d) {
        source_[static_cast<std::size_t>(d)] =
            static_cast<int>(CanvasPixelUnder(offset_ + d, ratio, border));
    }
    for (int k = 0, d = 0; k <= kSide; ++k) {
        while (d < side_ && source_[static_cast<std::size_t>(d)] < k) {
            ++d;
        }
        start_[static_cast<std::size_t>(k)] = d;
    }
    for (int d = 0; d < side_; ++d) {
        const TileSpan tile = TileSpanOf(source_[static_cast<std::size_t>(d)]);
        spread_[static_cast<std::size_t>(d)] =
            tile.first + (d + 0.5 - tile.from) * kTileSize / tile.across;
    }
    ShowCanvasPixels({0, 0, kSide, kSide});
}

Rgb DevicePicture::PixelAt(int dx, int dy) const {
    const std::uint32_t p = pixels_[static_cast<std::size_t>(dy) * static_cast<std::size_t>(side_) +
                                    static_cast<std::size_t>(dx)];
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p)};
}

void DevicePicture::FillBox(float x1, float y1, float x2, float y2, Rgb color) {
    canvas_.FillBox(x1, y1, x2, y2, color);
    ShowCanvasPixels(canvas_.LastDrawn());
}

void DevicePicture::DrawLine(float x1, float y1, float x2, float y2, Rgb color) {
    canvas_.DrawLine(x1, y1, x2, y2, color);
    if (OnCanvas(x1) && OnCanvas(y1) && OnCanvas(x2) && OnCanvas(y2)) {
        const auto ax = static_cast<int>(x1);
        const auto ay = static_cast<int>(y1);
        const auto bx = static_cast<int>(x2);
        const auto by = static_cast<int>(y2);
        if (ax != bx && std::abs(bx - ax) == std::abs(by - ay)) {
            DrawDiagonal(ax, ay, bx, by, CanvasImage::Pack(color));
            return;
        }
    }
    ShowCanvasPixels(canvas_.LastDrawn());
}

void DevicePicture::DrawCircle(float cx, float cy, float radius, Rgb color) {
    canvas_.DrawCircle(cx, cy, radius, color);
    if (OnCanvas(cx) && OnCanvas(cy) && radius >= 0.5F && radius < kSide) {
        const auto x0 = static_cast<int>(cx);
        const auto y0 = static_cast<int>(cy);
        const auto r = static_cast<int>(std::floor(double{radius} + 0.5));
        if (x0 - r >= 0 && x0 + r < kSide && y0 - r >= 0 && y0 + r < kSide) {
            DrawRing(x0, y0, r, CanvasImage::Pack(color));
            return;
        }
    }
    ShowCanvasPixels(canvas_.LastDrawn());
}

void DevicePicture::ShowCanvasPixels(const PixelRect& rect) {
    if (rect.Empty()) {
        return;
    }
    const std::uint32_t* canvas = canvas_.Bits();
    for (int dy = DeviceStart(rect.y); dy < DeviceStart(rect.y + rect.height); ++dy) {
        const std::uint32_t* row = canvas + source_[static_cast<std::size_t>(dy)] * kSide;
        for (int dx = DeviceStart(rect.x); dx < DeviceStart(rect.x + rect.width); ++dx) {
            At(dx, dy) = row[source_[static_cast<std::size_t>(dx)]];
        }
    }
}

DevicePicture::TileSpan DevicePicture::TileSpanOf(int k) const {
    const int first = kTileSize * TileOf(k);
    const int from = DeviceStart(first);
    return {first, from, DeviceStart(first + kTileSize) - from};
}

int DevicePicture::SpreadStart(int k) const {
    const TileSpan tile = TileSpanOf(k);
    return static_cast<int>(
        std::ceil(tile.from + static_cast<double>(k - tile.first) * tile.across / kTileSize - 0.5));
}

double DevicePicture::TileScale(int k) const {
    return static_cast<double>(TileSpanOf(k).across) / kTileSize;
}

// The canvas's diagonal covers the pixels whose centres lie on the line
// through its two end pixels' centres. Enlarged, it is the band about that
// line one canvas pixel wide across, between the end pixels' outer edges:
// along a diagonal, every device row meets the band at the same place in its
// device pixels, so each row has as many of them. A centre on an edge of the
// band counts as outside it, on either side, so that a diagonal and its
// mirror image cover mirrored device pixels.
void DevicePicture::DrawDiagonal(int ax, int ay, int bx, int by, std::uint32_t pixel) {
    const int slope = (bx > ax) == (by > ay) ? 1 : -1;
    const int left = std::min(ax, bx);
    const int right = std::max(ax, bx) + 1;
    const int top = std::min(ay, by);
    const int bottom = std::max(ay, by) + 1;
    const auto inside = [this](int d, int from) {
        return spread_[static_cast<std::size_t>(d)] > from;
    };
    for (int dy = SpreadStart(top); dy < SpreadStart(bottom); ++dy) {
        if (!inside(dy, top)) {
            continue;
        }
        const double v = spread_[static_cast<std::size_t>(dy)] - ay - 0.5;
        for (int dx = SpreadStart(left); dx < SpreadStart(right); ++dx) {
            const double across = spread_[static_cast<std::size_t>(dx)] - ax - 0.5 - slope * v;
            if (inside(dx, left) && std::abs(across) < 0.5) {
                At(dx, dy) = pixel;
            }
        }
    }
}

// The canvas's circle of radius r runs through the pixels about r from its
// centre pixel. Enlarged, it is the ring between r - 1/2 and r + 1/2 canvas
// pixels from the middle of the device pixels that show the centre pixel,
// which is a device pixel's corner or centre: the device pixels lie alike on
// all four sides of it, and the ring is as wide on each.
void DevicePicture::DrawRing(int x0, int y0, int radius, std::uint32_t pixel) {
    const double cx = (SpreadStart(x0) + SpreadStart(x0 + 1)) / 2.0;
    const double cy = (SpreadStart(y0) + SpreadStart(y0 + 1)) / 2.0;
    const double sx = TileScale(x0);
    const double sy = TileScale(y0);
    const double inner = (radius - 0.5) * (radius - 0.5);
    const double outer = (radius + 0.5) * (radius + 0.5);
    const auto reach = [&](double c, double s, int sign) {
        return std::clamp(static_cast<int>(c + sign * ((radius + 1) * s + 1)), 0, side_);
    };
    for (int dy = reach(cy, sy, -1); dy < reach(cy, sy, 1); ++dy) {
        const double v = (dy + 0.5 - cy) / sy;
        for (int dx = reach(cx, sx, -1); dx < reach(cx, sx, 1); ++dx) {
            const double u = (dx + 0.5 - cx) / sx;
            const double distance = u * u + v * v;
            if (distance >= inner && distance < outer) {
                At(dx, dy) = pixel;
            }
        }
    }
}

} // namespace kubrel
