#pragma once

#include "file_error.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kubrel {

// Writes the bytes into the file at path when it is an existing, empty regular
// file, keeping that very file rather than replacing it: whoever made it and
// holds it open reads the result through its own descriptor. Thumbnail services
// work this way: they create an empty output file, run the thumbnailer and read
// the file they opened, so a file renamed over it would go unseen.
//
// The file ends up holding all the bytes, flushed to disk, or, when a write
// fails, empty as it was. Returns nothing, and touches nothing, when path names
// no such file (missing, not a regular file, not empty, or not open for
// writing); then the caller saves as usual.
std::optional<kubrel::FileError> FillEmptyFile(const std::string& path,
                                               std::span<const std::uint8_t> bytes);

} // namespace kubrel
