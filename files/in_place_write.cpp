#include "in_place_write.h"

#include "read_write.h"
#include "size_limit.h"
#include "system_calls.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <vector>

namespace kubrel {

namespace {

// Reserves the blocks the new bytes need beyond the file's present size,
// without changing its size. A file system that cannot reserve is trusted.
FileError ReserveSpace(int fd, off_t old_size, std::size_t new_size) {
    const auto wanted = static_cast<off_t>(new_size);
    if (wanted <= old_size ||
        Sys().fallocate(fd, FALLOC_FL_KEEP_SIZE, old_size, wanted - old_size) == 0) {
        return {};
    }
    if (errno == EOPNOTSUPP || errno == ENOSYS) {
        return {};
    }
    return ErrorFromErrno();
}

// The new bytes in, the file cut to their length. `touched` tells how many
// bytes from the start may have been overwritten, also on failure.
FileError WriteNewBytes(int fd, std::span<const std::uint8_t> bytes, off_t old_size,
                        std::size_t& touched) {
    FileError error = WriteAllAt(fd, bytes, 0, &touched);
    if (!error.Failed() && old_size > static_cast<off_t>(bytes.size()) &&
        Sys().ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        error = ErrorFromErrno();
    }
    return error;
}

// Puts back the kept old bytes over the first `touched` and the old length.
// Nothing beyond the kept bytes was overwritten: the write covers the new
// bytes' length, and a cut to it that succeeded is never undone.
FileError PutBack(int fd, std::span<const std::uint8_t> kept, off_t old_size, std::size_t touched) {
    FileError error = WriteAllAt(fd, kept.first(std::min(touched, kept.size())), 0);
    if (!error.Failed() && Sys().ftruncate(fd, old_size) != 0) {
        error = ErrorFromErrno();
    }
    if (!error.Failed() && Sys().fsync(fd) != 0) {
        error = ErrorFromErrno();
    }
    return error;
}

} // namespace

FileError NewBytesInButNotFlushed(FileError error) {
    error.target = TargetState::NewBytesUnsure;
    return error;
}

FileError WriteInPlace(int fd, const struct stat& status, std::span<const std::uint8_t> bytes) {
    if (FileError refused = RefuseOverSizeLimit(bytes.size()); refused.Failed()) {
        return refused;
    }
    // Only the bytes the write overwrites are kept, so that the memory and the
    // time of a save never depend on the old file's size.
    const auto old_size = std::max<off_t>(status.st_size, 0);
    std::vector<std::uint8_t> kept(
        std::min(static_cast<std::size_t>(old_size), static_cast<std::size_t>(bytes.size())));
    const Result<std::size_t> got = ReadUpToAt(fd, kept, 0);
    if (!got.Ok()) {
        return got.Error();
    }
    kept.resize(*got);
    if (FileError error = ReserveSpace(fd, status.st_size, bytes.size()); error.Failed()) {
        return error;
    }
    std::size_t touched = 0;
    if (FileError error = WriteNewBytes(fd, bytes, status.st_size, touched); error.Failed()) {
        if (FileError lost = PutBack(fd, kept, old_size, touched); lost.Failed()) {
            error.target = TargetState::Damaged;
            error.put_back_words = lost.words;
        }
        return error;
    }
    if (Sys().fsync(fd) != 0) {
        return NewBytesInButNotFlushed(ErrorFromErrno());
    }
    return {};
}

} // namespace kubrel
