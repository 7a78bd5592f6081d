#pragma once

#include "file_descriptor.h"
#include "file_error.h"

#include <string>
#include <sys/stat.h>

namespace kubrel {

// A regular file opened for reading or writing.
struct OpenedFile {
    FileDescriptor file;
    struct stat status {};
};

// Opens path, after following symbolic links, only when it names a regular
// file; `access` is O_RDONLY or O_WRONLY. Nothing else is ever opened: a
// folder fails with EISDIR ("Is a directory"), and a FIFO, socket or device
// node with "Not a regular file", so that neither opening nor reading can wait
// on another program or set off what opening a device may do (rewind a tape,
// take a terminal, arm a watchdog). The file is looked at before it is opened
// and again once it is open; the open itself never waits and never makes a
// terminal the controlling one. Nothing is created and nothing is truncated.
// A path that names nothing fails with ENOENT.
Result<OpenedFile> OpenRegularFile(const std::string& path, int access);

} // namespace kubrel
