#include "indexed_image.h"

#include <array>
#include <cstring>

namespace kubrel {
namespace {

constexpr std::size_t kMaxColors = 256;

// The colours met so far and their indices, in a hash table of twice the most a
// palette holds, so that a look-up ends after a probe or two.
class ColorIndex {
public:
    // The index of color; a colour not met before takes the next free one. -1
    // when that would be a 257th colour.
    int IndexOf(std::uint32_t color) {
        std::size_t slot = Hash(color);
        for (; slots_[slot].used; slot = (slot + 1) % kSlots) {
            if (slots_[slot].color == color) {
                return slots_[slot].index;
            }
        }
        if (palette_.size() == kMaxColors) {
            return -1;
        }
        const auto index = static_cast<std::uint8_t>(palette_.size());
        slots_[slot] = {color, index, true};
        palette_.push_back(color);
        return index;
    }

    std::size_t Size() const { return palette_.size(); }
    std::vector<std::uint32_t> TakePalette() { return std::move(palette_); }

private:
    static constexpr std::size_t kSlots = 2 * kMaxColors;
    static std::size_t Hash(std::uint32_t color) { return (color * 0x9E3779B1u) >> 23; }

    struct Slot {
        std::uint32_t color = 0;
        std::uint8_t index = 0;
        bool used = false;
    };
    std::array<Slot, kSlots> slots_{};
    std::vector<std::uint32_t> palette_;
};

// Pixel after pixel, the index of each colour, looked up only where the colour
// changes: the pictures are made of flat runs.
class RunIndex {
public:
    explicit RunIndex(ColorIndex& colors) : colors_(colors) {}

    int operator()(std::uint32_t color) {
        if (color != color_ || index_ < 0) {
            color_ = color;
            index_ = colors_.IndexOf(color);
        }
        return index_;
    }

private:
    ColorIndex& colors_;
    std::uint32_t color_ = 0;
    int index_ = -1;
};

int BitDepthFor(std::size_t colors) {
    return colors <= 2 ? 1 : colors <= 4 ? 2 : colors <= 16 ? 4 : 8;
}

bool RepeatsRowAbove(const RgbImage& image, int y) {
    const auto bytes = static_cast<std::size_t>(image.Width()) * sizeof(std::uint32_t);
    return y > 0 && std::memcmp(image.Row(y), image.Row(y - 1), bytes) == 0;
}

// Gives every colour of the image its index, row by row, and notes which rows
// repeat the row above (a picture scaled up is made of them), so that each
// different row is read once here and packed once. False at a 257th colour.
bool IndexColors(const RgbImage& image, ColorIndex& colors, std::vector<bool>& repeats) {
    RunIndex index(colors);
    repeats.assign(static_cast<std::size_t>(image.Height()), false);
    for (int y = 0; y < image.Height(); ++y) {
        if (RepeatsRowAbove(image, y)) {
            repeats[static_cast<std::size_t>(y)] = true;
            continue;
        }
        const std::uint32_t* row = image.Row(y);
        for (int x = 0; x < image.Width(); ++x) {
            if (index(row[x]) < 0) {
                return false;
            }
        }
    }
    return true;
}

// The indices of a row's pixels, bit_depth bits each, the leftmost in the
// highest bits of a byte and the bits after the last pixel 0.
void PackRow(const std::uint32_t* pixels, int width, int bit_depth, RunIndex& index,
             std::uint8_t* out) {
    const int per_byte = 8 / bit_depth;
    for (int x = 0; x < width; ++out) {
        unsigned byte = 0;
        for (int k = 0; k < per_byte; ++k, ++x) {
            const unsigned pixel = x < width ? static_cast<unsigned>(index(pixels[x])) : 0u;
            byte = byte << bit_depth | pixel;
        }
        *out = static_cast<std::uint8_t>(byte);
    }
}

} // namespace

std::optional<IndexedImage> ToIndexedImage(const RgbImage& image) {
    ColorIndex colors;
    std::vector<bool> repeats;
    if (!IndexColors(image, colors, repeats)) {
        return std::nullopt;
    }
    IndexedImage indexed;
    indexed.width = image.Width();
    indexed.height = image.Height();
    indexed.bit_depth = BitDepthFor(colors.Size());
    indexed.row_bytes =
        (static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(indexed.bit_depth) +
         7) /
        8;
    indexed.rows = std::make_unique_for_overwrite<std::uint8_t[]>(
        indexed.row_bytes * static_cast<std::size_t>(image.Height()));
    RunIndex index(colors);
    for (int y = 0; y < image.Height(); ++y) {
        std::uint8_t* out = indexed.rows.get() + static_cast<std::size_t>(y) * indexed.row_bytes;
        if (repeats[static_cast<std::size_t>(y)]) {
            std::memcpy(out, out - indexed.row_bytes, indexed.row_bytes);
        } else {
            PackRow(image.Row(y), image.Width(), indexed.bit_depth, index, out);
        }
    }
    indexed.palette = colors.TakePalette();
    return indexed;
}

} // namespace kubrel
