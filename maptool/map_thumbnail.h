#pragma once

#include "level.h"
#include "rgb_image.h"

namespace kubrel {

// The edge of the thumbnail asked for with size (1 or more): the largest whole
// multiple of 256 that fits it, at most 16 times 256; or size itself below 256.
int ThumbnailEdge(int size);

// The editor's full redraw of the level (as RenderLevel draws it), ThumbnailEdge
// (size) pixels square. From 256 up every canvas pixel becomes a square of whole
// pixels; below 256 each pixel of the thumbnail is the canvas pixel under its
// centre, so tiles keep their flat colours.
RgbImage RenderThumbnail(const Level& level, int size);

} // namespace kubrel
