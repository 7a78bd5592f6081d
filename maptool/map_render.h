#pragma once

#include "level.h"
#include "rgb_image.h"

namespace kubrel {

// The scales RenderLevel draws at.
inline constexpr int kMinScale = 1;
inline constexpr int kMaxScale = 16;

// The editor's full redraw of the level (DrawLevel), drawn by the core onto its
// off-screen canvas, scale times larger (kMinScale to kMaxScale) by nearest
// neighbour: pixel (x, y) of the result is canvas pixel (x / scale, y / scale).
RgbImage RenderLevel(const Level& level, int scale);

} // namespace kubrel
