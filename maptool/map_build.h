#pragma once

#include "level.h"

#include <optional>
#include <ostream>
#include <string>

namespace kubrel {

// The name messages give standard input, read when TEXT is "-".
inline constexpr const char* kStandardInputName = "standard input";

// kubrel-map build: reads the text form of a level (map_text.h) from the file
// at text_path, or from standard input when it is "-", and saves the level's
// map file at map_path through the editor's own writer (WriteMapFile), saved
// as the editor saves a map. Writes nothing when:
//   - the text cannot be read, or is longer than any level's text could be:
//     "kubrel-map: TEXT: reason" on err;
//   - the text is malformed: "TEXT:LINE: expected ..." on err;
//   - something other than a map file is at map_path, which it will not
//     destroy: "kubrel-map: MAP: not a map file; ..." on err. An empty file,
//     or a map cut short, is replaced.
// Returns the exit status: 0 when the map was written; 1 when it was not and
// the file at map_path is as it was; 3 when a failed write changed it (a
// write in place whose new bytes may not be on disk, or that left it
// damaged), the message saying which.
int BuildMapFile(const std::string& text_path, const std::string& map_path, std::ostream& err);

// The level of the text at text_path ("-": standard input), read and parsed as
// BuildMapFile does; nothing after reporting why not on err.
std::optional<Level> ReadLevelText(const std::string& text_path, std::ostream& err);

} // namespace kubrel
