#include "fill_empty_file.h"

#include "read_write.h"
#include "regular_file.h"
#include "system_calls.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kubrel {

namespace {

// Writes every byte from the start of the file and flushes it to disk; returns
// 0 or the errno of the step that failed.
kubrel::FileError WriteAndSync(int fd, std::span<const std::uint8_t> bytes) {
    if (kubrel::FileError error = kubrel::WriteAllAt(fd, bytes, 0); error.Failed()) {
        return error;
    }
    return kubrel::Sys().fsync(fd) == 0 ? kubrel::FileError{} : kubrel::ErrorFromErrno();
}

} // namespace

std::optional<kubrel::FileError> FillEmptyFile(const std::string& path,
                                               std::span<const std::uint8_t> bytes) {
    // Looked at before it is opened: a device node or a FIFO is never opened.
    kubrel::Result<kubrel::OpenedFile> opened = kubrel::OpenRegularFile(path, O_WRONLY);
    if (!opened.Ok() || opened->status.st_size != 0) {
        return std::nullopt;
    }
    const int fd = opened->file.Get();
    kubrel::FileError error = WriteAndSync(fd, bytes);
    if (error.Failed()) {
        // Back to empty, as the file was: never a partial PNG.
        kubrel::Sys().ftruncate(fd, 0);
    }
    if (const int close_error = opened->file.Close(); close_error != 0 && !error.Failed()) {
        return kubrel::ErrorFromCode(close_error);
    }
    return error;
}

} // namespace kubrel
