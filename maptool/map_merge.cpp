/*
 * Merges three versions of a level. MergeUnit decides each unit: a face colour, a whole marker, or
 * a tile. Conflict words the units that clash, and MergeLevels walks them in file order, starting
 * from a copy of ours. The Merge class runs the command in this order: refuse "-" for ours, load
 * base, ours and theirs, merge, optionally save a picture, write the result over ours, then print
 * the conflicts. The write over ours is guarded by a check that the file is still the one read,
 * with the same record, and the exit status says whether ours holds the result, was left as it
 * was, or was changed by a failed write.
 */
#include "map_merge.h"

#include "error_line.h"
#include "exit_status.h"
#include "level_names.h"
#include "map_file.h"
#include "map_input.h"
#include "map_report.h"
#include "map_text.h"
#include "picture_file.h"
#include "quoted_name.h"
#include "read_write.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <sys/stat.h>
#include <utility>

namespace kubrel {

namespace {

using Marker = std::pair<std::uint8_t, std::uint8_t>;

// The merged value of one unit, or nothing for a conflict.
template <typename T> std::optional<T> MergeUnit(const T* base, const T& ours, const T& theirs) {
    // Matching sides win even with no base. Otherwise the side that kept the base's value yields
    // to the other: base 2, ours 2, theirs 5 gives 5; base 2, ours 3, theirs 5 is a conflict.
    if (ours == theirs) {
        return ours;
    }
    if (base != nullptr && *base == ours) {
        return theirs;
    }
    if (base != nullptr && *base == theirs) {
        return ours;
    }
    return std::nullopt;
}

// The conflict of a unit, worded by `text`: "what: base B, ours O,
// theirs T", or "what: no base, ours O, theirs T".
template <typename T, typename Text>
MergeConflict Conflict(std::string what, const T* base, const T& ours, const T& theirs, Text text,
                       std::optional<BoardTile> tile = std::nullopt) {
    std::string line = std::move(what);
    line.append(": ");
    // The text function is applied to the base only when there is one, so a missing base reads "no
    // base".
    line.append(base != nullptr ? "base " + text(*base) : std::string("no base"));
    line.append(", ours ").append(text(ours)).append(", theirs ").append(text(theirs));
    return {std::move(line), tile};
}

std::string MarkerWords(const Marker& marker) {
    return MarkerText(marker.first, marker.second);
}

// Merges the marker whose column and row are the fields x and y as one unit.
void MergeMarker(const char* what, const Level* base, const Level& ours, const Level& theirs,
                 std::uint8_t Level::*x, std::uint8_t Level::*y, LevelMerge& result) {
    // The pointers to members let one function merge both start and end, treating the column and
    // row as one pair, so changing x on one side and y on the other is a conflict, not a mix.
    const auto marker = [&](const Level& level) { return Marker(level.*x, level.*y); };
    // The base pair is kept in a local optional so that b can point at storage that lives for the
    // whole call; a null b means there is no base.
    const std::optional<Marker> base_marker = base ? std::optional(marker(*base)) : std::nullopt;
    const Marker* b = base_marker ? &*base_marker : nullptr;
    if (const std::optional<Marker> merged = MergeUnit(b, marker(ours), marker(theirs))) {
        result.merged.*x = merged->first;
        result.merged.*y = merged->second;
    } else {
        result.conflicts.push_back(Conflict(what, b, marker(ours), marker(theirs), MarkerWords));
    }
}

std::string TileName(int x, int y) {
    return "tile (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

} // namespace

LevelMerge MergeLevels(const std::optional<Level>& base, const Level& ours, const Level& theirs) {
    // Starting from ours means every conflicting unit keeps ours, and every field outside the
    // merged units stays ours.
    LevelMerge result{ours, {}};
    const Level* b = base ? &*base : nullptr;
    for (int face = 0; face < kFaceCount; ++face) {
        const auto i = static_cast<std::size_t>(face);
        const std::uint8_t* base_color = b ? &b->CubeColor[i] : nullptr;
        const std::uint8_t our_color = ours.CubeColor[i];
        const std::uint8_t their_color = theirs.CubeColor[i];
        if (const auto merged = MergeUnit(base_color, our_color, their_color)) {
            result.merged.CubeColor[i] = *merged;
        } else {
            result.conflicts.push_back(Conflict(std::string(FaceName(face)) + " face", base_color,
                                                our_color, their_color, ColorText));
        }
    }
    MergeMarker("start", b, ours, theirs, &Level::StartX, &Level::StartY, result);
    MergeMarker("end", b, ours, theirs, &Level::EndX, &Level::EndY, result);
    for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
            // The base's byte is taken by address so that MergeUnit can tell "no base" from a
            // value through a null pointer.
            const std::uint8_t* base_tile = b ? &b->Map.bytes[TileMap::Index(x, y)] : nullptr;
            const std::uint8_t our_tile = ours.Map(x, y);
            const std::uint8_t their_tile = theirs.Map(x, y);
            if (const auto merged = MergeUnit(base_tile, our_tile, their_tile)) {
                result.merged.Map(x, y) = *merged;
            } else {
                // Only tile conflicts carry their position, which the picture later outlines.
                result.conflicts.push_back(Conflict(TileName(x, y), base_tile, our_tile, their_tile,
                                                    ColorText, BoardTile{x, y}));
            }
        }
    }
    return result;
}

namespace {

struct MergeInput {
    Level level = StartupLevel();
    MapContents read;
};

class Merge {
public:
    Merge(const MergeRequest& request, std::ostream& out, std::ostream& err)
        : request_(request), out_(out), err_(err) {}

    int Run() {
        // Ours is overwritten with the result, so standard input cannot stand for it; this is
        // refused before anything is read.
        if (IsStandardStream(request_.ours)) {
            Report("ours", request_.ours, "is written with the result, so it must name a file");
            return kExitMergeTrouble;
        }
        // Sides load in order, and the first failure stops the rest, after that side's error has
        // been reported.
        if (!Load("base", request_.base, base_, true) ||
            !Load("ours", request_.ours, ours_, false) ||
            !Load("theirs", request_.theirs, theirs_, false)) {
            return kExitMergeTrouble;
        }
        // A base that loaded is used; an empty base file passes Load without loading, and the
        // merge then runs with no base.
        const std::optional<Level> base =
            base_.read.Loaded() ? std::optional(base_.level) : std::nullopt;
        const LevelMerge merge = MergeLevels(base, ours_.level, theirs_.level);
        if (!request_.picture.empty()) {
            // The picture is saved before ours, so a picture failure leaves ours as it was; only
            // kExitOutputChanged passes through, and any other failure becomes kExitMergeTrouble.
            if (const int status = SaveMergePicture(merge); status != kExitOk) {
                return status == kExitOutputChanged ? status : kExitMergeTrouble;
            }
        }
        if (const int status = SaveOurs(merge.merged); status != kExitOk) {
            return status;
        }
        const std::string name =
            QuoteFileName(request_.name.empty() ? request_.ours : request_.name);
        for (const MergeConflict& conflict : merge.conflicts) {
            err_ << name << ": " << conflict.line << '\n';
        }
        // Conflicts are printed only after ours was written, one line each, prefixed with the
        // map's name or ours's quoted path.
        return merge.conflicts.empty() ? kExitMerged : kExitConflicts;
    }

private:
    // Says what is wrong with the side's file: under its own path, or, when
    // git gave the map's name, under that name and the side's.
    void Report(std::string_view side, const std::string& path, const std::string& reason) {
        if (request_.name.empty()) {
            ReportError(err_, path, reason);
        } else {
            ReportError(err_, request_.name, std::string(side) + ": " + reason);
        }
    }

    // Reads a side's map; the base may also be an empty file, no base at all.
    bool Load(std::string_view side, const std::string& path, MergeInput& input,
              bool may_be_empty) {
        // ReadMapInput changes the level only when the contents are Loaded, so input.level
        // otherwise stays StartupLevel.
        const Result<MapContents> read = ReadMapInput(path, input.level);
        if (read.Ok()) {
            input.read = *read;
        }
        // "Empty" means a successful read of zero bytes that was not a map; it is accepted only
        // where may_be_empty allows it, which is for the base.
        const bool empty =
            read.Ok() && read->status == MapReadStatus::NotMapFile && read->bytes_read == 0;
        if ((read.Ok() && read->Loaded()) || (may_be_empty && empty)) {
            return true;
        }
        Report(side, path, DescribeReadFailure(read));
        return false;
    }

    // SavePicture's status.
    int SaveMergePicture(const LevelMerge& merge) {
        // Tiles are collected in conflict order, which is file order.
        std::vector<BoardTile> tiles;
        for (const MergeConflict& conflict : merge.conflicts) {
            if (conflict.tile) {
                tiles.push_back(*conflict.tile);
            }
        }
        const std::array reads{base_.read, ours_.read, theirs_.read};
        return SavePicture(RenderOutlined(merge.merged, tiles), reads, request_.picture, out_,
                           err_);
    }

    // Saves the merged level over ours, but only over the very file that was
    // read as ours, holding the same record still: a file put in its place or
    // changed since is someone's work, and is left as it is. Gives kExitOk,
    // kExitMergeTrouble with ours as it was, or kExitOutputChanged when a
    // failed write changed it.
    int SaveOurs(const Level& merged) {
        // The record ours held when it was read is encoded now, so that the check can compare it
        // byte for byte with the file at write time.
        const MapRecord record = EncodeRecord(ours_.level);
        SaveOptions options;
        // The check is handed to WriteMapFile with the target's descriptor and status; a non-empty
        // FileError from it refuses the write.
        options.check = [&](int fd, const struct stat& status) {
            return ChangedSinceRead(record, fd, status);
        };
        const FileError error = WriteMapFile(request_.ours, merged, options);
        if (error.kind == FailureKind::RefusedByCheck) {
            Report("ours", request_.ours, error.words);
            return kExitMergeTrouble;
        }
        if (error.Failed()) {
            Report("ours", request_.ours, "cannot be written: " + FailureText(error));
            // A failed write is reported as trouble only if ours was left as it was; otherwise the
            // status says it changed.
            return error.target == TargetState::AsItWas ? kExitMergeTrouble : kExitOutputChanged;
        }
        return kExitOk;
    }

    FileError ChangedSinceRead(const MapRecord& record, int fd, const struct stat& status) const {
        MapRecord now{};
        // Reads from offset 0 up to one record's size; a short read leaves got smaller than the
        // record.
        const Result<std::size_t> got = ReadUpToAt(fd, now, 0);
        // The write is refused if ours is now a different file (another device or inode than the
        // one read), could not be read back, is shorter than a record, or holds other bytes.
        if (status.st_dev != ours_.read.device || status.st_ino != ours_.read.inode || !got.Ok() ||
            *got != now.size() || now != record) {
            return CheckRefusal("changed while it was being merged; left as it is");
        }
        return {};
    }

    // A reference: the request must outlive the Merge, which MergeMapFiles ensures by running a
    // temporary.
    const MergeRequest& request_;
    std::ostream& out_;
    std::ostream& err_;
    MergeInput base_;
    MergeInput ours_;
    MergeInput theirs_;
};

} // namespace

int MergeMapFiles(const MergeRequest& request, std::ostream& out, std::ostream& err) {
    return Merge(request, out, err).Run();
}

} // namespace kubrel
