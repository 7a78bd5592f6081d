#pragma once

// The picture the editor's full redraw draws, for comparing PNG files with.

#include "canvas_drawing.h"
#include "canvas_image.h"
#include "level.h"

namespace maptool_test {

using namespace kubrel;

class IgnoreSwatches final : public SwatchPainter {
public:
    void SetSwatchColor(Swatch, Rgb) override {}
};

inline CanvasImage EditorPicture(const Level& level) {
    CanvasImage canvas;
    IgnoreSwatches swatches;
    comRedraw_Click(level, canvas, swatches);
    return canvas;
}

} // namespace maptool_test
