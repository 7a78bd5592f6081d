#pragma once

#include "posix_file.h"

#include <string>
#include <sys/stat.h>

// A regular file opened for reading or writing, or why it was not.
struct OpenedFile {
    FileDescriptor file; // valid only on success
    struct stat status {};
    int error = 0;      // errno of the failure; ENOENT when nothing is at the path
    std::string reason; // the words for the failure, empty on success

    bool ok() const { return file.valid(); }
};

// Opens path, after following symbolic links, only when it names a regular
// file; `access` is O_RDONLY or O_WRONLY. Nothing else is ever opened: a
// folder fails with EISDIR ("Is a directory"), and a FIFO, socket or device
// node with "Not a regular file", so that neither opening nor reading can wait
// on another program or set off what opening a device may do (rewind a tape,
// take a terminal, arm a watchdog). The file is looked at before it is opened
// and again once it is open; the open itself never waits and never makes a
// terminal the controlling one. Nothing is created and nothing is truncated.
OpenedFile OpenRegularFile(const std::string& path, int access);
