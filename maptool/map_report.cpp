/*
 * Builds the stable texts that kubrel-map prints about map files. A read that did not load becomes
 * words, or a problem with a code. A loaded level is checked for oddities in a fixed order: start,
 * end, tiles, cube colours. CheckMapFile reads through ReadMapInput and hands back either the
 * read's FileError or the problems found. CheckProblems folds that error into a single problem,
 * and CheckLine joins the problems into one line.
 */
#include "map_report.h"

#include "level_names.h"
#include "map_input.h"
#include "quoted_name.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <optional>

namespace kubrel {

namespace {

// The highest index with a colour name; any byte above it is an oddity.
constexpr int kLastColor = kColorCount - 1;

// Built in a buffer: GCC 12 warns falsely (-Wrestrict) on the same text made by
// adding strings.
std::string Point(int x, int y) {
    std::array<char, 32> text{};
    // Two ints and their punctuation fit in 32 bytes whatever their values.
    static_cast<void>(std::snprintf(text.data(), text.size(), "(%d, %d)", x, y));
    return text.data();
}

// "start not placed", "start at (x, y) outside 0-15", or nothing for a marker on
// the board. The column alone says whether a marker is placed, as in the editor.
std::optional<MapProblem> MarkerOddity(const char* name, std::uint8_t x, std::uint8_t y) {
    // The column alone decides placement, so a row that is off the board never makes an unplaced
    // marker off-board too.
    if (!IsPlaced(x)) {
        return MapProblem{std::string(name) + "-not-placed", std::string(name) + " not placed"};
    }
    if (!IsOnMap(x, y)) {
        return MapProblem{std::string(name) + "-off-board",
                          std::string(name) + " at " + Point(x, y) + " outside 0-15"};
    }
    return std::nullopt;
}

// "N <what>s outside 0-7, first <where>", or "1 <what> outside 0-7, <where>".
std::string ColourOddity(std::size_t count, const char* what, const std::string& where) {
    if (count == 1) {
        return "1 " + std::string(what) + " outside 0-7, " + where;
    }
    return std::to_string(count) + " " + what + "s outside 0-7, first " + where;
}

std::optional<MapProblem> TileOddity(const TileMap& map) {
    std::size_t count = 0;
    std::string first;
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            // The post-increment makes count++ == 0 true only for the first offender. For tiles at
            // (5, 1), (2, 3) and (9, 9), count ends at 3 and first is "at (5, 1)", since rows are
            // walked top to bottom.
            if (map(x, y) > kLastColor && count++ == 0) {
                first = "at " + Point(x, y);
            }
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    return MapProblem{"tile-colour", ColourOddity(count, "tile colour", first)};
}

std::optional<MapProblem> CubeOddity(const std::array<std::uint8_t, kFaceCount>& faces) {
    std::size_t count = 0;
    std::string first;
    for (int face = 0; face < kFaceCount; ++face) {
        // Same counting as for tiles, over the faces in face order, so the first face named is the
        // first one out of range.
        if (faces[static_cast<std::size_t>(face)] > kLastColor && count++ == 0) {
            first = "on the " + std::string(FaceName(face)) + " face";
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    return MapProblem{"cube-colour", ColourOddity(count, "cube colour", first)};
}

} // namespace

std::string DescribeReadFailure(const Result<MapContents>& read) {
    if (!read.Ok()) {
        return "cannot be read: " + read.Error().words;
    }
    // Loaded is not a failure; it falls through to "loaded" for completeness.
    switch (read->status) {
    case MapReadStatus::NotMapFile:
        return "not a map file";
    case MapReadStatus::Incomplete:
        return "incomplete (" + std::to_string(read->bytes_read) + " of " +
               std::to_string(MAP_FILE_SIZE) + " bytes)";
    case MapReadStatus::Loaded:
        break;
    }
    return "loaded";
}

MapProblem ReadProblem(const Result<MapContents>& read) {
    if (!read.Ok()) {
        return {"cannot-read", DescribeReadFailure(read)};
    }
    // Any successful read that is not Incomplete gets "not-a-map"; callers pass only contents that
    // did not load.
    return {read->status == MapReadStatus::Incomplete ? "incomplete" : "not-a-map",
            DescribeReadFailure(read)};
}

std::vector<MapProblem> FindOddities(const Level& level) {
    std::vector<MapProblem> oddities;
    // All four checks always run, and the initializer list fixes the order of the problems
    // returned.
    for (auto oddity : {MarkerOddity("start", level.StartX, level.StartY),
                        MarkerOddity("end", level.EndX, level.EndY), TileOddity(level.Map),
                        CubeOddity(level.CubeColor)}) {
        if (oddity) {
            oddities.push_back(std::move(*oddity));
        }
    }
    return oddities;
}

Result<std::vector<MapProblem>> CheckMapFile(const std::string& path) {
    // The level starts as StartupLevel because the read changes it only when the file loads.
    Level level = StartupLevel();
    const Result<MapContents> read = ReadMapInput(path, level);
    if (!read.Ok()) {
        // A failed read is returned as the FileError itself, not as a problem; CheckProblems turns
        // it into one.
        return read.Error();
    }
    if (!read->Loaded()) {
        return std::vector{ReadProblem(read)};
    }
    return FindOddities(level);
}

std::vector<MapProblem> CheckProblems(const Result<std::vector<MapProblem>>& checked) {
    if (!checked.Ok()) {
        // The FileError is wrapped as a failed read, so that ReadProblem gives "cannot-read" with
        // "cannot be read: " and its words.
        return {ReadProblem(checked.Error())};
    }
    return *checked;
}

std::string CheckLine(const std::string& path, const std::vector<MapProblem>& problems) {
    std::string line = QuoteFileName(InputName(path)) + ": ";
    // With no problems the line is "PATH: ok"; otherwise the problems' words follow, joined by ";
    // ".
    if (problems.empty()) {
        line += "ok";
    }
    for (std::size_t i = 0; i < problems.size(); ++i) {
        line += (i == 0 ? "" : "; ") + problems[i].words;
    }
    return line;
}

} // namespace kubrel
