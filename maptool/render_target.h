#pragma once

#include "map_file.h"

#include <string>
#include <sys/stat.h>

namespace kubrel {

// The refusal (CheckRefusal) that keeps render from putting its picture over
// the existing file open at fd (for reading and writing; `status` is its
// own), or no failure when it may.
//
// Refused: the map being rendered itself, under any name (the same device and
// inode as the file `map` was read from, so a hard link or a link to it too),
// and any file that begins with MAP_MAGIC, so that a slip of the arguments
// never turns a level into a picture. The file is only read.
FileError RefuseRenderTarget(const MapContents& map, int fd, const struct stat& status);

} // namespace kubrel
