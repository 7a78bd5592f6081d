#pragma once

#include <algorithm>

namespace kubrel {

// A rectangle of whole pixels, left/top inclusive, width and height >= 0.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    int Right() const { return x + width - 1; }
    int Bottom() const { return y + height - 1; }

    // The smallest rectangle holding both; an empty one adds nothing.
    PixelRect United(const PixelRect& other) const {
        if (other.Empty()) {
            return *this;
        }
        if (Empty()) {
            return other;
        }
        const int left = std::min(x, other.x);
        const int top = std::min(y, other.y);
        return {left, top, std::max(Right(), other.Right()) - left + 1,
                std::max(Bottom(), other.Bottom()) - top + 1};
    }

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

} // namespace kubrel
