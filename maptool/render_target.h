#pragma once

#include <optional>
#include <string>

namespace kubrel {

// Why render must not put its picture at pngPath, or nothing when it may.
//
// Refused: the map being rendered itself, under any name (the same file after
// following links: same device and inode, so a hard link or a link to it too),
// and any existing file that begins with MAP_MAGIC, so that a slip of the
// arguments never turns a level into a picture. Only a regular file is opened
// to look at its first bytes; neither file is changed. A missing PNG, or one
// that cannot be looked at, is left to the save to judge.
std::optional<std::string> RefuseRenderTarget(const std::string& mapPath,
                                              const std::string& pngPath);

} // namespace kubrel
