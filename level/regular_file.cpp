#include "regular_file.h"

#include <cerrno>
#include <fcntl.h>

namespace {

constexpr const char* kNotRegular = "Not a regular file";

OpenedFile Refusal(int error, std::string reason) {
    OpenedFile refused;
    refused.error = error;
    refused.reason = std::move(reason);
    return refused;
}

// Why a file of this type is not opened, or nothing for a regular file.
OpenedFile RefusalOfType(mode_t mode) {
    if (S_ISDIR(mode)) {
        return Refusal(EISDIR, SystemReason(EISDIR));
    }
    return Refusal(EINVAL, kNotRegular);
}

} // namespace

OpenedFile OpenRegularFile(const std::string& path, int access) {
    // Looking first keeps a device node from ever being opened. A file swapped
    // in between the look and the open is caught by the second look.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        return Refusal(errno, SystemReason(errno));
    }
    if (!S_ISREG(before.st_mode)) {
        return RefusalOfType(before.st_mode);
    }
    OpenedFile opened;
    opened.file = FileDescriptor(::open(path.c_str(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!opened.file.valid()) {
        return Refusal(errno, SystemReason(errno));
    }
    if (::fstat(opened.file.get(), &opened.status) != 0) {
        return Refusal(errno, SystemReason(errno));
    }
    if (!S_ISREG(opened.status.st_mode)) {
        return RefusalOfType(opened.status.st_mode);
    }
    return opened;
}
