#pragma once

#include "file_descriptor.h"
#include "file_error.h"

#include <string>

namespace kubrel {

// A new file beside the file it is to replace, open for writing.
struct TemporaryFile {
    std::string path;
    FileDescriptor file;
};

// Creates a new, empty file with mode 0666 less the umask in the folder of
// target, under a hidden name that no other file has and that fits wherever
// target's own name fits. The caller removes it when it is not renamed.
Result<TemporaryFile> CreateTemporaryBeside(const std::string& target);

} // namespace kubrel
