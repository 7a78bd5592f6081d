#pragma once

#include "level.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kubrel {

// The text form of a level: what `kubrel-map dump` prints and `kubrel-map build`
// reads back. It holds the level proper (cube colours, markers, tiles) and
// nothing else, one item a line, so that two versions of a map compare well
// line by line. Every one of the 256^266 records survives DumpLevel then
// ParseLevelText unchanged.
//
//   Top     7 White          lines 1-6: one a face, in the order Top, Left, Back,
//   Left    1 Red            Right, Front, Bottom: the face's name, its colour
//   Back    200 (shown black)   index 0-255 and, after it, the colour's name, or
//   ...                      "(shown black)" for 8-255
//   start   (2, 3)           line 7: "start", "(x, y)" and, for a column of 255,
//                            "not placed", or for a tile off the board,
//                            "outside 0-15"
//   end     (16, 3) outside 0-15   line 8: the same for the end
//   tiles                    line 9
//     0   1 200 ...          lines 10-25: the 16 rows, top row first, 16 values
//                            each, left to right
//
// DumpLevel writes each label left aligned in 8 columns and each tile value
// right aligned in 3, one space apart, every line ending in a newline.
// ParseLevelText is more lenient: a '#' and everything after it on its line
// is a comment, and lines blank but for spaces and comments are left out
// anywhere (an error still names the line as the file counts it); a colour
// may be given by its name alone ("Top White", a tile "Red") as well as by its
// index, with or without the name after it; any run of spaces or tabs between items and
// between the words of a note ("(shown  black)", "not<TAB>placed"),
// a colour's name or a marker's note left out, trailing spaces, a carriage
// return before the newline, no newline at the end and blank lines after the
// tiles are all taken. A name or note that is given must be the one for its
// value, so that an edited number whose name was left alone is caught.
std::string DumpLevel(const Level& level);

// Where a level's text is malformed.
struct TextFault {
    int line = 0;         // the line at fault, from 1
    std::string expected; // "expected ..." saying what that line lacks
};

// The text of a level to start from, for people to fill in: every tile 0
// Black, every face 7 White, the start at (0, 0) and the end at (15, 15),
// with comments that say what each part is and number the rows. Builds into
// a map that passes check.
std::string BlankLevelText();

// Reads a level's text form, as described above: the first fault, or nothing
// once `level` holds the text's cube colours, markers and tiles, every other
// field its start-up value. On a fault the level is untouched.
std::optional<TextFault> ParseLevelText(std::string_view text, Level& level);

// "7 White", or "200 (shown black)" for an index outside 0-7.
std::string ColorText(std::uint8_t index);

// "(2, 3)", "(255, 3) not placed" or "(16, 3) outside 0-15".
std::string MarkerText(std::uint8_t x, std::uint8_t y);

} // namespace kubrel
