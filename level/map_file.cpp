#include "map_file.h"

#include "read_write.h"
#include "regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <new>

namespace kubrel {

namespace {

MapReadResult ReadWithoutCatching(const std::string& path, Level& level) {
    Result<OpenedFile> opened = OpenRegularFile(path, O_RDONLY);
    if (!opened.Ok()) {
        return {MapReadStatus::CannotRead, 0, opened.Error().words};
    }
    MapReadResult result;
    result.device = opened->status.st_dev;
    result.inode = opened->status.st_ino;
    MapRecord buffer{};
    const Result<std::size_t> got = ReadUpTo(opened->file.Get(), buffer);
    opened->file.Close();
    if (!got.Ok()) {
        result.reason = got.Error().words;
        return result;
    }
    result.status = DecodeRecord(std::span(buffer).first(*got), level);
    result.bytes_read = *got;
    return result;
}

} // namespace

MapReadResult ReadMapFile(const std::string& path, Level& level) {
    // The level is filled only once the whole record is in hand, so a failure
    // here leaves it as it was.
    try {
        return ReadWithoutCatching(path, level);
    } catch (const std::bad_alloc&) {
        return {MapReadStatus::CannotRead, 0, ErrorFromCode(ENOMEM).words};
    }
}

FileError WriteMapFile(const std::string& path, const Level& level, const SaveOptions& options) {
    return SaveFile(path, EncodeRecord(level), options);
}

} // namespace kubrel
