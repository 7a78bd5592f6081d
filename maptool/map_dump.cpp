/*
 * Writes a level as aligned plain text: one line for each cube face, then the start and end
 * markers, then the tile grid row by row. Each line begins with a label padded to a fixed width.
 * After the label comes the value and a note: a colour's name or "(shown black)", or a marker's
 * placement note. Everything is built in one string stream and returned.
 */
#include "map_dump.h"

#include "level_names.h"
#include "map_report.h"

#include <cstddef>
#include <iomanip>
#include <sstream>
#include <string_view>

namespace {

// Labels are padded to 8 columns so every value starts in the same column; tile numbers are
// right-aligned in 3 so a grid row lines up, e.g. 4 prints as "  4".
constexpr int kLabelWidth = 8;
constexpr int kValueWidth = 3;

void PutLabel(std::ostream& out, std::string_view label) {
    out << std::left << std::setw(kLabelWidth) << label << std::right;
}

void PutFace(std::ostream& out, int face, std::uint8_t index) {
    PutLabel(out, FaceName(face));
    out << int{index};
    // A colour with no name, any index ColorName leaves empty, is noted as drawn black rather than
    // named.
    if (const std::string_view name = ColorName(index); !name.empty()) {
        out << ' ' << name << '\n';
    } else {
        out << " (shown black)\n";
    }
}

void PutMarker(std::ostream& out, const char* label, std::uint8_t x, std::uint8_t y) {
    PutLabel(out, label);
    out << '(' << int{x} << ", " << int{y} << ')';
    // Only the column decides whether a marker is placed, so an unplaced marker never also gets
    // the off-board note.
    if (!IsPlaced(x)) {
        out << " not placed";
    } else if (!IsOnMap(x, y)) {
        out << " outside 0-15";
    }
    out << '\n';
}

void PutTiles(std::ostream& out, const TileMap& map) {
    out << "tiles\n";
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            // The byte is widened to int so it prints as a number, not as a character.
            out << (x == 0 ? "" : " ") << std::setw(kValueWidth) << int{map(x, y)};
        }
        out << '\n';
    }
}

} // namespace

std::string DumpLevel(const Level& level) {
    std::ostringstream out;
    for (int face = 0; face < kFaceCount; ++face) {
        PutFace(out, face, level.CubeColor[static_cast<std::size_t>(face)]);
    }
    PutMarker(out, "start", level.StartX, level.StartY);
    PutMarker(out, "end", level.EndX, level.EndY);
    PutTiles(out, level.Map);
    return out.str();
}
