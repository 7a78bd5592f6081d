/*
 * Close empties the descriptor first, so repeated calls and the destructor do nothing.
 */
#include "file_descriptor.h"

#include <cerrno>

namespace kubrel {

int FileDescriptor::Close() {
    const int fd = std::exchange(fd_, -1);
    return fd >= 0 && Sys().close(fd) != 0 ? errno : 0;
}

} // namespace kubrel
