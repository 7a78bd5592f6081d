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

// Finds what path names, following symbolic links as the kernel would, link
// by link (40 at most, then ELOOP): a link in the last component is read
// through an O_PATH descriptor of that very link, and the file it names is
// looked for in the link's folder, also when it does not exist yet. Links in
// the folders of a path are left to the kernel.
//
// A link that the kernel's protected_symlinks rule forbids is refused with
// EACCES ("Permission denied") whatever the machine's setting: in a sticky
// folder that everyone may write, like /tmp, only the follower's own links and
// the folder owner's are followed.
//
// A path ending in "/", ".", or ".." names a folder: EISDIR.
Result<LocatedFile> LocateFile(const std::string& path);

// Whether two looks are at the same file: same device and inode.
bool SameFile(const struct stat& a, const struct stat& b);

} // namespace kubrel
