/*
 * Reads a map by opening a regular file and decoding up to one record into the level; writes by
 * encoding the level for SaveFile.
 */
#include "map_file.h"

#include "read_write.h"
#include "regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <new>

namespace kubrel {

namespace {

Result<MapContents> ReadWithoutCatching(const std::string& path, Level& level) {
    Result<OpenedFile> opened = OpenRegularFile(path, O_RDONLY);
    if (!opened.Ok()) {
        return opened.Error();
    }
    return ReadMapFrom(opened->file.Get(), opened->status, level);
}

} // namespace

Result<MapContents> ReadMapFrom(int fd, const struct stat& status, Level& level) {
    MapContents contents;
    contents.device = status.st_dev;
    contents.inode = status.st_ino;
    // Other kinds of file report no meaningful size, so file_size stays empty.
    if (S_ISREG(status.st_mode)) {
        contents.file_size = static_cast<std::uint64_t>(status.st_size);
    }
    MapRecord buffer{};
    const Result<std::size_t> got = ReadUpTo(fd, buffer);
    if (!got.Ok()) {
        return got.Error();
    }
    // Only the bytes read are decoded, not the zeroed rest of the buffer: a 100-byte file with the
    // magic is Incomplete.
    contents.status = DecodeRecord(std::span(buffer).first(*got), level);
    contents.bytes_read = *got;
    return contents;
}

Result<MapContents> ReadMapFile(const std::string& path, Level& level) {
    // The level is filled only once the whole record is in hand, so a failure
    // here leaves it as it was.
    try {
        return ReadWithoutCatching(path, level);
    } catch (const std::bad_alloc&) {
        // An allocation failure while opening or reading becomes an ENOMEM error instead of an
        // exception.
        return ErrorFromCode(ENOMEM);
    }
}

FileError WriteMapFile(const std::string& path, const Level& level, const SaveOptions& options) {
    return SaveFile(path, EncodeRecord(level), options);
}

} // namespace kubrel
