#pragma once

#include "posix_file.h"

#include <string>

// A new file beside the file it is to replace, open for writing.
struct TemporaryFile {
    std::string path; // empty when it could not be created
    FileDescriptor file;
    int error = 0; // errno of the failed creation

    bool ok() const { return file.valid(); }
};

// Creates a new, empty file with mode 0666 less the umask in the folder of
// target, under a hidden name that no other file has and that fits wherever
// target's own name fits. The caller removes it when it is not renamed.
TemporaryFile CreateTemporaryBeside(const std::string& target);
