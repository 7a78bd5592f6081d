#pragma once

#include "level.h"
#include "rgb.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kubrel {

// The names the editor and its tools give to colour indexes and cube faces, and
// the eight colours of the colour table. Every caption, tooltip, accessible name
// and printed text that names a colour or a face takes it from here.

struct NamedColor {
    std::string_view name;
    Rgb rgb;
};

// Colour indexes 0 to 7, the colours of the eight colour options.
inline constexpr std::array<NamedColor, kColorCount> kNamedColors{{
    {"Black", {0, 0, 0}},
    {"Red", {255, 0, 0}},
    {"Green", {0, 255, 0}},
    {"Blue", {0, 0, 255}},
    {"Yellow", {255, 255, 0}},
    {"Magenta", {255, 0, 255}},
    {"Cyan", {0, 255, 255}},
    {"White", {255, 255, 255}},
}};

// Faces 0 to 5, in the order of CubeColor and of the face swatches.
inline constexpr std::array<std::string_view, kFaceCount> kFaceNames{
    "Top", "Left", "Back", "Right", "Front", "Bottom",
};

// The name of colour index 0 to 7; empty for any other index.
constexpr std::string_view ColorName(int index) {
    return index >= 0 && index < kColorCount ? kNamedColors[static_cast<std::size_t>(index)].name
                                             : std::string_view();
}

// The name of face 0 to 5; throws std::out_of_range for any other face.
constexpr std::string_view FaceName(int face) {
    return kFaceNames.at(static_cast<std::size_t>(face));
}

// The caption of colour option index, 0 to 7: its number and its colour's name,
// "0 Black" to "7 White".
inline std::string OptionCaption(int index) {
    std::string caption = std::to_string(index);
    caption += ' ';
    caption += ColorName(index);
    return caption;
}

} // namespace kubrel
