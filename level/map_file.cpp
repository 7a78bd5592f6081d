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
    MapContents contents;
    contents.device = opened->status.st_dev;
    contents.inode = opened->status.st_ino;
    MapRecord buffer{};
    const Result<std::size_t> got = ReadUpTo(opened->file.Get(), buffer);
    opened->file.Close();
    if (!got.Ok()) {
        return got.Error();
    }
    contents.status = DecodeRecord(std::span(buffer).first(*got), level);
    contents.bytes_read = *got;
    return contents;
}

} // namespace

Result<MapContents> ReadMapFile(const std::string& path, Level& level) {
    // The level is filled only once the whole record is in hand, so a failure
    // here leaves it as it was.
    try {
        return ReadWithoutCatching(path, level);
    } catch (const std::bad_alloc&) {
        return ErrorFromCode(ENOMEM);
    }
}

FileError WriteMapFile(const std::string& path, const Level& level, const SaveOptions& options) {
    return SaveFile(path, EncodeRecord(level), options);
}

} // namespace kubrel
