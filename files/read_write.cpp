/*
 * Fills or drains whole buffers despite short and interrupted system calls. ReadLoop drives both
 * reads through a callback that is given the rest of the buffer and how much is already read:
 * ReadUpTo's callback ignores that count and uses read, while ReadUpToAt's adds it to the offset
 * for pread. WriteAllAt loops over pwrite in the same way.
 */
#include "read_write.h"

#include "system_calls.h"

#include <cerrno>

namespace kubrel {

namespace {

// Reads with `read_some` (one call at a given count of bytes read so far) until
// buffer is full or the file ends.
template <typename ReadSome>
Result<std::size_t> ReadLoop(std::span<std::uint8_t> buffer, ReadSome read_some) {
    std::size_t total = 0;
    while (total < buffer.size()) {
        // The second argument lets a pread callback place each read after the bytes already read;
        // a read callback ignores it.
        const ssize_t got = read_some(buffer.subspan(total), total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return ErrorFromErrno();
        }
        // End of file ends the loop early: a 10-byte file read into a 16-byte buffer gives 10.
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    return total;
}

} // namespace

Result<std::size_t> ReadUpTo(int fd, std::span<std::uint8_t> buffer) {
    return ReadLoop(buffer, [fd](std::span<std::uint8_t> rest, std::size_t) {
        return Sys().read(fd, rest.data(), rest.size());
    });
}

Result<std::size_t> ReadUpToAt(int fd, std::span<std::uint8_t> buffer, off_t offset) {
    return ReadLoop(buffer, [fd, offset](std::span<std::uint8_t> rest, std::size_t done) {
        return Sys().pread(fd, rest.data(), rest.size(), offset + static_cast<off_t>(done));
    });
}

FileError WriteAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset,
                     std::size_t* written) {
    std::size_t done = 0;
    FileError error;
    while (done < bytes.size()) {
        const ssize_t n = Sys().pwrite(fd, bytes.data() + done, bytes.size() - done,
                                       offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A pwrite that returns 0 would otherwise repeat forever, so it stops the loop as ENOSPC.
        if (n <= 0) {
            error = n < 0 ? ErrorFromErrno() : ErrorFromCode(ENOSPC);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // The count is set after a failure too, so a caller learns that, for example, 4096 bytes
    // landed before the error.
    if (written != nullptr) {
        *written = done;
    }
    return error;
}

} // namespace kubrel
