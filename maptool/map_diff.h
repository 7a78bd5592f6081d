#pragma once

#include "level.h"

#include <string>
#include <vector>

namespace kubrel {

// What changed from level a to level b, one line a change, in file order:
//
//   Back face: 2 Green -> 200 (shown black)   a cube colour, faces Top to Bottom
//   start: (2, 3) -> (4, 3)                   a marker moved (either coordinate)
//   end: (12, 13) -> (255, 13) not placed
//   tile (5, 1): 0 Black -> 4 Yellow          a tile, rows top to bottom, each
//                                             row left to right
//
// Values read as in the text form (map_text.h). Only the level proper counts;
// empty when the two would save as the same record.
std::vector<std::string> DiffLevels(const Level& a, const Level& b);

} // namespace kubrel
