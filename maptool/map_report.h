#pragma once

#include "level.h"
#include "map_file.h"

#include <string>
#include <vector>

namespace kubrel {

// The texts kubrel-map prints about a map file. They are stable: scripts and
// level designers' tooling may match them.

// Why a map file did not load, for a failed read or contents not Loaded:
//   "not a map file"
//   "incomplete (100 of 274 bytes)"
//   "cannot be read: No such file or directory"
std::string DescribeReadFailure(const Result<MapContents>& read);

// One thing wrong with a map file: a stable code for programs and the words
// for people. The codes: "cannot-read", "not-a-map", "incomplete",
// "start-not-placed", "start-off-board", "end-not-placed", "end-off-board",
// "tile-colour", "cube-colour".
struct MapProblem {
    std::string code;
    std::string words;
};

// The problem of a map file that did not load, for a failed read or contents
// not Loaded.
MapProblem ReadProblem(const Result<MapContents>& read);

// What the editor would keep as it stands in a loaded level, in this order:
//   "start not placed" / "start at (4, 255) outside 0-15", the same for "end";
//   "3 tile colours outside 0-7, first at (5, 1)" (first in file order, row by
//   row) or "1 tile colour outside 0-7, at (5, 1)";
//   "2 cube colours outside 0-7, first on the Back face" or "1 cube colour
//   outside 0-7, on the Back face".
// Empty for a level that the editor could save back as a finished map.
std::vector<MapProblem> FindOddities(const Level& level);

// Reads the file with the editor's own reader ("-": standard input) and says
// what is wrong with it: not a whole map, or FindOddities; nothing when it
// passes. A file that cannot be read is the FileError.
Result<std::vector<MapProblem>> CheckMapFile(const std::string& path);

// What check reports for a file: the problems found, or the one of a file
// that cannot be read ("cannot-read", "cannot be read: REASON").
std::vector<MapProblem> CheckProblems(const Result<std::vector<MapProblem>>& checked);

// check's line for a file: "PATH: ok", or PATH, ": " and the problems joined
// by "; ". PATH is the path as QuoteFileName prints it ("standard input" for
// "-").
std::string CheckLine(const std::string& path, const std::vector<MapProblem>& problems);

} // namespace kubrel
