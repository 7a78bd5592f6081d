#pragma once

#include "file_error.h"
#include "rgb_image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kubrel {

// The image as the bytes of a PNG file, in memory, that decodes to exactly its
// pixels. An image of at most 256 colours is written with a palette of them and
// the fewest bits per pixel that index it (a canvas picture has a dozen colours
// or so: a quarter of the bytes to compress, which is most of the work); any
// other as 8-bit RGB. Fails only when the encoder does: ENOMEM when it runs
// out of memory.
Result<std::vector<std::uint8_t>> EncodePng(const RgbImage& image);

} // namespace kubrel
