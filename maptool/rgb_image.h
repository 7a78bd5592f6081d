#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kubrel {

// A picture in memory: width by height pixels, rows top to bottom, each pixel
// 0xFFRRGGBB in one 32-bit word, as the canvas keeps them (CanvasImage::Pack).
// A new image's pixels are left unset, for the maker to fill every one: a
// picture is mostly written whole, and clearing it first would cost as much.
class RgbImage {
public:
    RgbImage(int width, int height)
        : width_(width), height_(height),
          pixels_(std::make_unique_for_overwrite<std::uint32_t[]>(
              static_cast<std::size_t>(width) * static_cast<std::size_t>(height))) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::uint32_t* Row(int y) const { return pixels_.get() + Offset(y); }
    std::uint32_t* Row(int y) { return pixels_.get() + Offset(y); }

private:
    std::size_t Offset(int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }

    int width_;
    int height_;
    std::unique_ptr<std::uint32_t[]> pixels_;
};

} // namespace kubrel
