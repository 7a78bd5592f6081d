#include "map_render.h"

#include "canvas_drawing.h"
#include "canvas_image.h"

#include <algorithm>

namespace kubrel {

namespace {

// The picture alone is wanted; the face swatches have nowhere to go.
class NoSwatches final : public SwatchPainter {
public:
    void SetSwatchColor(Swatch, Rgb) override {}
};

// A canvas row, each pixel scale times over.
void ScaleRow(const std::uint32_t* source, int scale, std::uint32_t* target) {
    if (scale == 1) {
        std::copy_n(source, CanvasImage::kWidth, target);
        return;
    }
    for (int x = 0; x < CanvasImage::kWidth; ++x, target += scale) {
        std::fill_n(target, scale, source[x]);
    }
}

} // namespace

RgbImage RenderLevel(const Level& level, int scale) {
    CanvasImage canvas;
    NoSwatches swatches;
    DrawLevel(level, canvas, swatches);

    RgbImage image(CanvasImage::kWidth * scale, CanvasImage::kHeight * scale);
    for (int y = 0; y < image.Height(); ++y) {
        if (y % scale == 0) {
            ScaleRow(canvas.Bits() + (y / scale) * CanvasImage::kWidth, scale, image.Row(y));
        } else {
            std::copy_n(image.Row(y - 1), image.Width(), image.Row(y));
        }
    }
    return image;
}

} // namespace kubrel
