#pragma once

// Levels the map tool's tests share.

#include "level.h"

#include <cstdint>

namespace maptool_test {

using namespace kubrel;

// Tiles in every colour, three values the editor shows black, and both markers.
inline Level MarkedLevel() {
    Level level = StartupLevel();
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            level.Map(x, y) = static_cast<std::uint8_t>((x + 3 * y) % 8);
        }
    }
    level.Map(2, 3) = 8;     // under the start marker
    level.Map(12, 13) = 200; // under the end marker
    level.Map(15, 0) = 255;
    level.StartX = 2, level.StartY = 3;
    level.EndX = 12, level.EndY = 13;
    return level;
}

// Everything a file may hold and the editor never writes: cube colours and
// tiles from 8 up, an unplaced start with a row of its own, an end off the
// board, and a row of 255s.
inline Level OddLevel() {
    Level level = MarkedLevel();
    level.CubeColor = {8, 255, 0, 7, 200, 16};
    level.StartX = NOT_PLACED, level.StartY = 3;
    level.EndX = 16, level.EndY = 254;
    for (int x = 0; x < kMapSize; ++x) {
        level.Map(x, 15) = 255;
    }
    return level;
}

} // namespace maptool_test
