#pragma once

#include "file_descriptor.h"
#include "file_error.h"
#include "located_file.h"

#include <string>
#include <sys/stat.h>

namespace kubrel {

// A regular file opened for reading or writing, and where it was found.
struct OpenedFile {
    LocatedFile place;
    FileDescriptor file;
    struct stat status {};
};

// Opens path only when it names a regular file on an ordinary file system;
// `access` is O_RDONLY or O_RDWR. Links are followed as LocateFile follows
// them. Nothing else is ever opened: a folder fails with EISDIR ("Is a
// directory"), a FIFO, socket or device node with "Not a regular file", a file
// on proc, sysfs and the like with "Not on an ordinary file system", so that
// neither opening nor reading can wait on another program or set off what
// opening a device or reading a kernel file may do. The file is looked at
// through an O_PATH descriptor before it is opened, and the open must find the
// very file looked at (same device and inode). The open never waits (a file
// another process holds a lease on fails at once with EWOULDBLOCK), never
// makes a terminal the controlling one, and neither creates nor truncates. A
// path that names nothing fails with ENOENT.
Result<OpenedFile> OpenRegularFile(const std::string& path, int access);

// The kernel's protected_regular rule, value 1, applied to every save whatever
// the machine's setting: in a sticky folder that everyone may write, like
// /tmp, a file is written, in place or by replacing it, only when the saver or
// the folder's owner owns it. Another user's file planted there fails with
// EACCES ("Permission denied"), so that no one can make a save land in a file
// they keep and control. Value 2 (sticky folders only a group may write) is
// not applied: such a folder is shared by a group its members chose to
// work in, where writing each other's files is the point.
FileError RefuseOtherUsersFileInSharedFolder(const LocatedFile& place);

// The same for a file already located; fails with ENOENT when nothing is there.
Result<OpenedFile> OpenLocatedFile(LocatedFile place, int access);

} // namespace kubrel
