#include "map_file.h"

#include "read_write.h"
#include "regular_file.h"
#include "save_file.h"

#include <fcntl.h>

namespace kubrel {

MapReadResult ReadMapFile(const std::string& path, Level& level) {
    kubrel::Result<kubrel::OpenedFile> opened = kubrel::OpenRegularFile(path, O_RDONLY);
    if (!opened.Ok()) {
        return {MapReadStatus::CannotRead, 0, opened.Error().words};
    }
    MapRecord buffer{};
    const kubrel::Result<std::size_t> got = kubrel::ReadUpTo(opened->file.Get(), buffer);
    opened->file.Close();
    if (!got.Ok()) {
        return {MapReadStatus::CannotRead, 0, got.Error().words};
    }
    return {DecodeRecord(std::span(buffer).first(*got), level), *got, {}};
}

MapWriteResult WriteMapFile(const std::string& path, const Level& level) {
    const MapRecord record = EncodeRecord(level);
    const kubrel::FileError error = kubrel::SaveFile(path, record);
    return {!error.Failed(), error.words};
}

} // namespace kubrel
