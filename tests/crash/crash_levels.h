#pragma once

// The two levels of the crash tests' saves: an old map on disk and the new
// level saved over it, different in every byte after the magic.

#include "level.h"
#include "map_file.h"

#include <cstdint>
#include <vector>

namespace crash_test {

using namespace kubrel;

inline Level OldLevel() {
    Level level = StartupLevel();
    level.CubeColor = {1, 2, 3, 4, 5, 6};
    level.StartX = 2, level.StartY = 3;
    level.EndX = 12, level.EndY = 13;
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            level.Map(x, y) = static_cast<std::uint8_t>((x + y) % 8);
        }
    }
    return level;
}

inline Level NewLevel() {
    Level level = StartupLevel();
    level.CubeColor = {6, 5, 4, 0, 2, 1};
    level.StartX = 0, level.StartY = 15;
    level.EndX = 15, level.EndY = 0;
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            level.Map(x, y) = static_cast<std::uint8_t>((x + y + 1) % 8);
        }
    }
    return level;
}

inline std::vector<std::uint8_t> OldRecord() {
    const MapRecord record = EncodeRecord(OldLevel());
    return {record.begin(), record.end()};
}

inline std::vector<std::uint8_t> NewRecord() {
    const MapRecord record = EncodeRecord(NewLevel());
    return {record.begin(), record.end()};
}

} // namespace crash_test
