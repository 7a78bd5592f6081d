#pragma once

#include "file_descriptor.h"
#include "file_error.h"

#include <string>
#include <sys/stat.h>

namespace kubrel {

// A name in an open folder, found by following a path's symbolic links, and
// what is there: every later step works relative to `folder`, so that no
// other name can be swapped in for this one, and no path length beyond one
// name matters.
struct LocatedFile {
    FileDescriptor folder;        // the folder, opened O_DIRECTORY (O_PATH when it cannot be read)
    bool folder_readable = false; // opened for reading, so it can be listed and flushed
    std::string name;             // one component, never "", "." or ".."
    FileDescriptor look;          // O_PATH of what is at the name; invalid when nothing is
    struct stat status {};        // of `look`, when valid
};

// Finds what path names, walking it one component at a time from the root or
// the working folder and following symbolic links as the kernel would, link by
// link (40 at most, then ELOOP). Every component, a folder's as the last one,
// is looked at through an O_PATH descriptor of that very name, never followed
// by the kernel; a link is read through that descriptor, and the path it holds
// is walked from the link's folder. The file a last link names is looked for
// in its folder, also when it does not exist yet.
//
// A link that the kernel's protected_symlinks rule forbids, anywhere on the
// way, is refused with EACCES ("Permission denied") whatever the machine's
// setting: in a sticky folder that everyone may write, like /tmp, only the
// follower's own links and the folder owner's are followed. So is a link of
// the kernel's own (/proc/self/fd/N, /dev/stdin), which names no path:
// "Not on an ordinary file system".
//
// A path ending in "/", ".", or ".." names a folder: EISDIR. An empty path
// names nothing: ENOENT with kEmptyNameWords.
Result<LocatedFile> LocateFile(const std::string& path);

// The words for an empty path.
inline constexpr const char* kEmptyNameWords = "No file name given";

// Whether the folder is sticky and everyone may write it, like /tmp: where the
// kernel's protected_symlinks and protected_regular rules (value 1) apply.
bool IsSharedStickyFolder(const struct stat& folder);

// Whether two looks are at the same file: same device and inode.
bool SameFile(const struct stat& a, const struct stat& b);

} // namespace kubrel
