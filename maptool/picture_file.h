#pragma once

#include "map_file.h"
#include "rgb_image.h"

#include <ostream>
#include <span>
#include <string>

namespace kubrel {

// Saves the image as a PNG file at path, as render saves its picture: never
// over any of the maps it was drawn from (the same file under any name) nor
// over any other file that begins with MAP_MAGIC (RefuseRenderTarget), checked
// on the very file the save would replace. Says why not on err as
// "kubrel-map: PATH: reason" and returns false when it did not save it.
// drawn_from holds one map at least.
bool SavePicture(const RgbImage& image, std::span<const MapReadResult> drawn_from,
                 const std::string& path, std::ostream& err);

} // namespace kubrel
