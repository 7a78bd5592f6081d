#pragma once

#include "level.h"
#include "outlined_picture.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kubrel {

// A unit of the level that two sides changed to different values.
struct MergeConflict {
    // In diff's words, without the file's name:
    //   "tile (5, 6): base 4 Yellow, ours 1 Red, theirs 3 Blue"
    //   "Back face: base 2 Green, ours 5 Magenta, theirs 200 (shown black)"
    //   "start: base (0, 0), ours (4, 4), theirs (10, 10)"
    //   "end: no base, ours (12, 3), theirs (255, 255) not placed"
    std::string line;
    std::optional<BoardTile> tile; // the tile, for a tile's conflict
};

struct LevelMerge {
    Level merged;                         // ours, with every clean change of theirs
    std::vector<MergeConflict> conflicts; // in file order, as diff's lines
};

// The three-way merge of the level proper, unit by unit: each of the 256
// tiles, each of the six cube faces, the start (column and row together) and
// the end (the same). A unit that both sides hold alike keeps that value; one
// that only one side changed from the base takes that side's; one that both
// changed, each differently, is a conflict and keeps ours. Without a base
// (the map was added on both sides) every unit where the sides differ is a
// conflict. Every byte merges as the value it is, 8 to 255 and markers off
// the board alike. The fields outside the level proper are ours.
LevelMerge MergeLevels(const std::optional<Level>& base, const Level& ours, const Level& theirs);

// kubrel-map merge's exit statuses, as git's merge drivers give them.
inline constexpr int kExitMerged = 0;
inline constexpr int kExitConflicts = 1;    // merged, with ours at each conflict
inline constexpr int kExitMergeTrouble = 2; // ours left as it was

struct MergeRequest {
    std::string base;    // git's %O; an empty file: no common base
    std::string ours;    // %A, read and then replaced by the result
    std::string theirs;  // %B
    std::string name;    // %P, the map's name in the repository; may be empty
    std::string picture; // a PNG to draw the result into; may be empty
};

// kubrel-map merge BASE OURS THEIRS [NAME]: merges the three maps (MergeLevels)
// and saves the result over OURS through the editor's own writer, whole or not
// at all, so OURS always holds a whole map. Each conflict is a line on err,
// "NAME: " and MergeConflict::line, NAME being OURS's path when no name is
// given. With a picture, saves the merged map's picture with every
// conflicting tile outlined (RenderOutlined) before OURS is written.
//
// Returns kExitMerged or kExitConflicts once OURS holds the result. Returns
// BASE and THEIRS may be "-", standard input; OURS may not, since the result
// is saved over it. A picture of "-" goes to out, standard output.
//
// kExitMergeTrouble, with OURS as it was, byte for byte, when a file is not a
// whole map (BASE may also be empty), cannot be read, the picture cannot be
// saved, OURS cannot be written or has changed since it was read; the line on
// err is "kubrel-map: FILE: reason", or with a name
// "kubrel-map: NAME: base|ours|theirs: reason" for a map. kExitOutputChanged
// (3) when a failed write changed OURS or the picture (written in place, its
// new bytes may not be on disk, or it is damaged), the reason saying which.
int MergeMapFiles(const MergeRequest& request, std::ostream& out, std::ostream& err);

} // namespace kubrel
