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

// The same for a file already located; fails with ENOENT when nothing is there.
Result<OpenedFile> OpenLocatedFile(LocatedFile place, int access);

} // namespace kubrel
