#include "fill_empty_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes every byte at the descriptor's position; the system's words on failure.
std::optional<std::string> WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return std::strerror(written < 0 ? errno : EIO);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    if (::fsync(fd) != 0) {
        return std::strerror(errno);
    }
    return std::nullopt;
}

} // namespace

std::optional<SaveResult> FillEmptyFile(const std::string& path,
                                        std::span<const std::uint8_t> bytes) {
    // O_NONBLOCK: a FIFO at path must not hang the open; it is refused below.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != 0) {
        ::close(fd);
        return std::nullopt;
    }
    const auto failure = WriteAll(fd, bytes);
    if (failure) {
        // Back to empty, as the file was: never a partial PNG.
        [[maybe_unused]] const int ignored = ::ftruncate(fd, 0);
    }
    if (::close(fd) != 0 && !failure) {
        const std::string reason = std::strerror(errno);
        [[maybe_unused]] const int ignored = ::truncate(path.c_str(), 0);
        return SaveResult{false, reason};
    }
    return failure ? SaveResult{false, *failure} : SaveResult{true, {}};
}
