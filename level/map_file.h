#pragma once

#include "level.h"
#include "save_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>

namespace kubrel {

// A map file is one record of 274 raw bytes:
//
//   offset  size  content
//        0     8  MAP_MAGIC, "KuBmAp10"
//        8     6  CubeColor(0) .. CubeColor(5), Top Left Back Right Front Bottom
//       14     4  StartX, StartY, EndX, EndY
//       18   256  Map, tile (x, y) at 18 + x + 16 * y
//
// Every field after the magic is one unsigned byte, taken as it stands.

inline constexpr std::array<std::uint8_t, 8> MAP_MAGIC{'K', 'u', 'B', 'm', 'A', 'p', '1', '0'};
inline constexpr std::size_t MAP_FILE_SIZE = 274;

inline constexpr std::size_t kCubeColorOffset = 8;
inline constexpr std::size_t kMarkerOffset = 14;
inline constexpr std::size_t kTileOffset = 18;

using MapRecord = std::array<std::uint8_t, MAP_FILE_SIZE>;

enum class MapReadStatus {
    Loaded,     // the whole record was read into the level
    NotMapFile, // the first 8 bytes are not MAP_MAGIC (this includes files shorter than 8 bytes)
    Incomplete, // the magic matches but the file ends before byte 274
};

// What a map file held, once read: whether its bytes made a level, how many
// bytes of the record it held, and which file it was (device and inode), so
// that no later write goes over it unawares.
struct MapContents {
    MapReadStatus status = MapReadStatus::NotMapFile;
    std::size_t bytes_read = 0; // at most MAP_FILE_SIZE
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::optional<std::uint64_t> file_size; // a regular file's length when it was opened

    bool Loaded() const { return status == MapReadStatus::Loaded; }
};

// The 274 bytes of the record for the level's cube colours, markers and tiles,
// written as the level holds them.
MapRecord EncodeRecord(const Level& level);

// Takes a record from bytes read from the start of a file. Returns Loaded and
// stores the cube colours, markers and tiles into the level only when the magic
// matches and all 274 bytes are present; bytes past 274 are ignored. On every
// other outcome the level is left untouched.
MapReadStatus DecodeRecord(std::span<const std::uint8_t> bytes, Level& level);

// Reads the map file at path into the level. Only a regular file is read, after
// following symbolic links as the kernel allows (OpenRegularFile): a
// folder fails with "Is a directory", a FIFO, socket or device node as
// NotRegularFile, and a file on proc, sysfs and the like as
// NotOrdinaryFileSystem, refused at once, never opened for reading and
// without a byte read, so no other program can keep the read waiting and no
// kernel file is consumed. Reads at most MAP_FILE_SIZE bytes and never past
// the end of the file. The level changes only when the contents are Loaded,
// and then only in Map, CubeColor, StartX, StartY, EndX and EndY. The file is
// closed before the function returns.
Result<MapContents> ReadMapFile(const std::string& path, Level& level);

// Reads a map from the descriptor as ReadMapFile does from a file: at most
// MAP_FILE_SIZE bytes from where it stands, the level changed only when the
// result is Loaded. status is what fstat says of the descriptor: its device,
// its inode and, for a regular file, its length go into the contents.
Result<MapContents> ReadMapFrom(int fd, const struct stat& status, Level& level);

// Saves the level's record to path under the rules of SaveFile
// (save_file.h), which never change what the file system protects:
// - an existing map that this user may not write, or may write but not read,
//   is refused with the system's reason ("Permission denied"; "Read-only file
//   system" on a read-only mount), and is left as it was;
// - ordinarily the old map is replaced whole or not at all, by a new file in
//   the same folder, private until it is complete, flushed and renamed over
//   it; the new file keeps the old one's owner, group, permission bits, ACL
//   and user attributes, never its set-id or sticky bits;
// - a map with other hard links, a map in a folder that takes no new file, a
//   map whose owner, group, ACL or attributes a new file could not keep
//   (another user's group-writable map) and a map that is a mount point of its
//   own are written in place, so that they keep their links, owner and inode:
//   all or nothing, or the failure's target says what the map holds;
// - a symbolic link is followed as the kernel would and the file it names is
//   saved; the link stays; another user's link in a sticky folder is refused;
// - a folder, FIFO, socket, device node or kernel file is refused and left as
//   it was.
// On failure SaveFile's failure is returned as it is: its kind, its words and
// what it left the map in (TargetState). `options` may add a check of the
// existing file. The level is only read.
FileError WriteMapFile(const std::string& path, const Level& level,
                       const SaveOptions& options = {});

} // namespace kubrel
