#include "regular_file.h"

#include "system_calls.h"

#include <cerrno>
#include <fcntl.h>

namespace kubrel {

namespace {

// Why a file of this type is not opened.
FileError RefusalOfType(mode_t mode) {
    if (S_ISDIR(mode)) {
        return ErrorFromCode(EISDIR);
    }
    return {EINVAL, "Not a regular file"};
}

} // namespace

Result<OpenedFile> OpenRegularFile(const std::string& path, int access) {
    // Looking first keeps a device node from ever being opened. A file swapped
    // in between the look and the open is caught by the second look.
    struct stat before {};
    if (Sys().fstatat(AT_FDCWD, path.c_str(), &before, 0) != 0) {
        return ErrorFromErrno();
    }
    if (!S_ISREG(before.st_mode)) {
        return RefusalOfType(before.st_mode);
    }
    OpenedFile opened;
    opened.file = FileDescriptor(
        Sys().openat(AT_FDCWD, path.c_str(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0));
    if (!opened.file.Valid()) {
        return ErrorFromErrno();
    }
    if (Sys().fstat(opened.file.Get(), &opened.status) != 0) {
        return ErrorFromErrno();
    }
    if (!S_ISREG(opened.status.st_mode)) {
        return RefusalOfType(opened.status.st_mode);
    }
    return opened;
}

} // namespace kubrel
