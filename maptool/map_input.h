#pragma once

#include "level.h"
#include "map_file.h"

#include <string>

namespace kubrel {

// "-" stands for standard input where kubrel-map reads and for standard output
// where it writes, as for cat and tar; no file named "-" is ever opened or
// made. A file whose name begins with '-' is reached as ./-name.
bool IsStandardStream(const std::string& path);

// The name messages give a path: "standard input" or "standard output" for "-",
// otherwise the path itself.
std::string InputName(const std::string& path);
std::string OutputName(const std::string& path);

// "; use - for standard input" (or output) for a path that names a descriptor
// through the kernel (/dev/stdin, /dev/fd/N, /proc/self/fd/N and the like),
// which map files are never read or written through; empty otherwise.
std::string DescriptorPathHint(const std::string& path, bool output);

// Reads a map as ReadMapFile does, from standard input for "-". Standard input
// is taken as the descriptor the user gave, whatever it is (a pipe, a
// terminal, a file), with the same checks as a file: at most MAP_FILE_SIZE
// bytes are read, what follows is left unread, and the level changes only
// when the contents are Loaded. A failure for a path such as /dev/stdin says
// to use "-".
Result<MapContents> ReadMapInput(const std::string& path, Level& level);

} // namespace kubrel
