/*
 * Compares two levels field by field and returns one readable line per difference, in a fixed
 * order: the face colours, then the start and end markers, then the tiles. Each line reads "what:
 * before -> after", with values formatted by ColorText and MarkerText. An empty result means the
 * levels agree in every field compared.
 */
#include "map_diff.h"

#include "level_names.h"
#include "map_text.h"

#include <cstddef>
#include <string_view>

namespace kubrel {

namespace {

// Made in one buffer: a diff of two unlike levels has some 250 of these lines.
std::string Change(std::string_view what, std::string_view before, std::string_view after) {
    std::string line;
    // Six is the length of the two separators, ": " and " -> ", so the line never grows past what
    // is reserved.
    line.reserve(what.size() + before.size() + after.size() + 6);
    line.append(what).append(": ").append(before).append(" -> ").append(after);
    return line;
}

void DiffMarker(const char* name, std::uint8_t ax, std::uint8_t ay, std::uint8_t bx,
                std::uint8_t by, std::vector<std::string>& lines) {
    // A marker counts as changed when either coordinate differs; it then takes one line, with both
    // coordinates on each side.
    if (ax != bx || ay != by) {
        lines.push_back(Change(name, MarkerText(ax, ay), MarkerText(bx, by)));
    }
}

std::string TileName(int x, int y) {
    return "tile (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

} // namespace

std::vector<std::string> DiffLevels(const Level& a, const Level& b) {
    std::vector<std::string> lines;
    for (int face = 0; face < kFaceCount; ++face) {
        const auto i = static_cast<std::size_t>(face);
        if (a.CubeColor[i] != b.CubeColor[i]) {
            lines.push_back(Change(std::string(FaceName(face)) + " face", ColorText(a.CubeColor[i]),
                                   ColorText(b.CubeColor[i])));
        }
    }
    DiffMarker("start", a.StartX, a.StartY, b.StartX, b.StartY, lines);
    DiffMarker("end", a.EndX, a.EndY, b.EndX, b.EndY, lines);
    // y is the outer loop, so the lines come row by row: tile (1, 0) comes before tile (0, 1).
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            if (a.Map(x, y) != b.Map(x, y)) {
                lines.push_back(
                    Change(TileName(x, y), ColorText(a.Map(x, y)), ColorText(b.Map(x, y))));
            }
        }
    }
    return lines;
}

} // namespace kubrel
