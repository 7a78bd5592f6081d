#pragma once

#include "level.h"
#include "rgb_image.h"

namespace kubrel {

// The editor's full redraw of the level, drawn by the core onto its off-screen
// canvas, scale times larger (1 to 16) by nearest neighbour: pixel (x, y) of the
// result is canvas pixel (x / scale, y / scale).
kubrel::RgbImage RenderLevel(const Level& level, int scale);

} // namespace kubrel
