/*
 * Sets the editor's start-up state in a Level, and StartupLevel applies it to a
 * default-constructed one.
 */
#include "level.h"

#include "level_names.h"

namespace kubrel {

namespace {

constexpr std::uint8_t kStartupTile = 0;
constexpr std::uint8_t kStartupFace = 7;
constexpr std::int16_t kStartupColor = 7;

} // namespace

void SetStartupValues(Level& level) {
    level.Unsaved = false;
    level.Map.bytes.fill(kStartupTile);
    level.EditMode = PaintTiles;
    level.CurrentColor = kStartupColor;
    // Black goes in first, so every index the loop below does not reach, 8 to 700, stays black.
    level.ColorTable.fill(kBlack);
    for (std::size_t i = 0; i < kNamedColors.size(); ++i) {
        level.ColorTable[i] = kNamedColors[i].rgb;
    }
    level.CubeColor.fill(kStartupFace);
    level.StartX = NOT_PLACED;
    level.StartY = NOT_PLACED;
    level.EndX = NOT_PLACED;
    level.EndY = NOT_PLACED;
}

Level StartupLevel() {
    Level level;
    SetStartupValues(level);
    return level;
}

} // namespace kubrel
