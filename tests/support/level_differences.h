#pragma once

// Compares two levels field by field without a test framework, so that the
// unit tests and the fuzz targets judge "the same level" alike.

#include "level.h"

#include <array>
#include <cstddef>
#include <sstream>
#include <string>
#include <type_traits>

namespace test_support {

using namespace kubrel;

namespace detail {

template <typename T>
void NoteDifference(std::string& notes, const char* name, const T& expected, const T& actual) {
    if (expected == actual) {
        return;
    }
    std::ostringstream note;
    note << "\n  " << name << ": expected " << +expected << ", got " << +actual;
    notes += note.str();
}

// Names the first element that differs. Equal arrays cost one comparison.
template <typename T, std::size_t N>
void NoteDifference(std::string& notes, const char* name, const std::array<T, N>& expected,
                    const std::array<T, N>& actual) {
    if (expected == actual) {
        return;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (expected[i] == actual[i]) {
            continue;
        }
        std::ostringstream note;
        note << "\n  " << name << "[" << i << "] differs";
        if constexpr (std::is_arithmetic_v<T>) {
            note << ": expected " << +expected[i] << ", got " << +actual[i];
        }
        notes += note.str();
        return;
    }
}

} // namespace detail

// Every field of two levels, editor state included: empty when they are the
// same, otherwise one line (each starting "\n  ") per field that differs,
// naming the field and, for an array, its first differing element. The
// structured bindings name each field, so a field added to Level stops this
// from building until it is compared as well.
inline std::string LevelDifferences(const Level& expected, const Level& actual) {
    const auto& [eUnsaved, eMap, eEditMode, eCurrentColor, eColorTable, eCubeColor, eStartX,
                 eStartY, eEndX, eEndY] = expected;
    const auto& [aUnsaved, aMap, aEditMode, aCurrentColor, aColorTable, aCubeColor, aStartX,
                 aStartY, aEndX, aEndY] = actual;
    std::string notes;
    detail::NoteDifference(notes, "Unsaved", eUnsaved, aUnsaved);
    detail::NoteDifference(notes, "Map.bytes", eMap.bytes, aMap.bytes);
    detail::NoteDifference(notes, "EditMode", eEditMode, aEditMode);
    detail::NoteDifference(notes, "CurrentColor", eCurrentColor, aCurrentColor);
    detail::NoteDifference(notes, "ColorTable", eColorTable, aColorTable);
    detail::NoteDifference(notes, "CubeColor", eCubeColor, aCubeColor);
    detail::NoteDifference(notes, "StartX", eStartX, aStartX);
    detail::NoteDifference(notes, "StartY", eStartY, aStartY);
    detail::NoteDifference(notes, "EndX", eEndX, aEndX);
    detail::NoteDifference(notes, "EndY", eEndY, aEndY);
    return notes;
}

} // namespace test_support
