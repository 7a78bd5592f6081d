#include "fill_empty_file.h"

#include "file_io.h"
#include "posix_file.h"
#include "regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes every byte from the start of the file and flushes it to disk; returns
// 0 or the errno of the step that failed.
int WriteAndSync(int fd, std::span<const std::uint8_t> bytes) {
    if (const int error = WriteAllAt(fd, bytes, 0); error != 0) {
        return error;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

} // namespace

std::optional<SaveResult> FillEmptyFile(const std::string& path,
                                        std::span<const std::uint8_t> bytes) {
    // Looked at before it is opened: a device node or a FIFO is never opened.
    OpenedFile opened = OpenRegularFile(path, O_WRONLY);
    if (!opened.ok() || opened.status.st_size != 0) {
        return std::nullopt;
    }
    const int error = WriteAndSync(opened.file.get(), bytes);
    if (error != 0) {
        // Back to empty, as the file was: never a partial PNG.
        [[maybe_unused]] const int ignored = ::ftruncate(opened.file.get(), 0);
    }
    if (const int closeError = opened.file.close(); closeError != 0 && error == 0) {
        [[maybe_unused]] const int ignored = ::truncate(path.c_str(), 0);
        return SaveResult{false, SystemReason(closeError)};
    }
    return error != 0 ? SaveResult{false, SystemReason(error)} : SaveResult{true, {}};
}
