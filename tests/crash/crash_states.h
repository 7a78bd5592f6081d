#pragma once

// Every state a crash could leave, checked against what a save promises.
//
// The persistence model, that of ext4 in its default mode (data=ordered),
// taken conservatively:
// - Names: creating, linking, unlinking and renaming a name are journalled and
//   reach the disk in the order they were made, so a crash keeps some prefix of
//   them. Only an fsync of a folder forces the prefix up to its own last change;
//   an fsync of a file forces no name, not even its own.
// - Data: what was written to a file reaches the disk only with an fsync of
//   that file. Until then a crash keeps any subset of its unflushed writes and
//   cuts (each in order; more than six: any prefix of them), with at most one
//   of them torn at a 512-byte sector boundary: a write within one sector
//   lands whole or not at all. A file's new length reaches the disk only with
//   its data (data=ordered), so an extended file never shows zeros.
// - A crash may come after any call, and after the save has returned.
//
// What a check proves, for the one recorded save: after any call, under the
// model, the map's name holds the whole old bytes or the whole new ones (for a
// new map: nothing or the whole new bytes); every other name of the old file
// holds the same; every other name that was there holds what it held; every
// name the save made is one the library calls its own leftover; and once the
// save has reported success, no crash can take the new bytes back. It does not
// model the page cache's reads, other file systems' rules (delayed allocation's
// flush on rename is not counted on), or a disk that lies about its flushes.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace crash_check {

using Bytes = std::vector<std::uint8_t>;

enum class CallKind {
    Open,     // a file opened or created (openat; unnamed with O_TMPFILE)
    Write,    // bytes written at an offset (pwrite, write)
    Truncate, // the length set (ftruncate; fallocate that extends)
    Sync,     // fsync or fdatasync of a file or a folder
    Rename,   // renameat, renameat2
    Link,     // linkat: a new name for an open or named file
    Unlink,   // unlinkat of a file
    Other,    // reads, looks, modes, owners, attributes, close: no content changes
};

// One system call of a save as it was made: descriptors resolved to inodes,
// names to their folder's inode. A failed call changes nothing; a short write
// holds only the bytes that were written.
struct CallRecord {
    CallKind kind = CallKind::Other;
    std::string call; // the call's own name, "renameat"
    ino_t inode = 0;  // the file or folder acted on; for Open the file opened
    ino_t folder = 0; // the folder of name
    std::string name; // Open's, Link's new, Rename's old and Unlink's name
    ino_t to_folder = 0;
    std::string to_name;    // Rename's new name
    off_t offset = 0;       // Write: where the bytes went; Truncate: the new length
    Bytes bytes;            // Write: the bytes written
    bool created = false;   // Open: a new file was made (named or not)
    bool truncated = false; // Open: O_TRUNC cut an existing file
    long result = 0;        // the call's return value, -1 on failure
    int error = 0;          // errno of a failed call

    bool Failed() const { return result < 0; }
};

// One line for the call: "renameat(.level.map.tmp -> level.map) = 0".
std::string Describe(const CallRecord& record);

// The regular files of one folder before the save: name, inode and bytes.
struct FolderSnapshot {
    ino_t folder = 0;
    std::map<std::string, ino_t> names;
    std::map<ino_t, Bytes> contents;
};

// Reads the folder's regular files; subfolders and links are left out.
FolderSnapshot SnapshotFolder(const std::string& path);

struct RecordedSave {
    FolderSnapshot before;
    std::string target; // the map's name in the folder
    Bytes new_bytes;
    bool reported_saved = false;
    std::vector<CallRecord> calls;
    // True for a name the library may leave behind after a crash.
    std::function<bool(const std::string& name)> own_leftover;
};

struct CrashReport {
    std::size_t states = 0;            // crash states looked at
    std::vector<std::string> findings; // one line for each kind of fault, first seen
    bool Holds() const { return findings.empty(); }
    std::string Text() const;
};

// Builds every crash state of the save under the model above and checks each.
CrashReport CheckCrashStates(const RecordedSave& save);

} // namespace crash_check
