#pragma once

#include "file_error.h"

#include <string>

namespace kubrel {

// The folder part of path: "." for a bare name, "/" for a name in the root.
std::string DirectoryOf(const std::string& path);

// The last component of path.
std::string BaseNameOf(const std::string& path);

// The path of the file that path names after following symbolic links, or the
// failure that stopped the walk (ELOOP after 40 links, as the kernel does).
// A dangling link gives the path it points to; a path naming nothing is given
// back as it is, with no error.
Result<std::string> FollowLinks(std::string path);

} // namespace kubrel
