#include "map_file.h"

#include "file_io.h"
#include "posix_file.h"
#include "regular_file.h"
#include "save_file.h"

#include <fcntl.h>

MapReadResult ReadMapFile(const std::string& path, Level& level) {
    OpenedFile opened = OpenRegularFile(path, O_RDONLY);
    if (!opened.ok()) {
        return {MapReadStatus::CannotRead, 0, std::move(opened.reason)};
    }
    MapRecord buffer{};
    const long got = ReadUpTo(opened.file.get(), buffer);
    opened.file.close();
    if (got < 0) {
        return {MapReadStatus::CannotRead, 0, SystemReason(static_cast<int>(-got))};
    }
    const auto size = static_cast<std::size_t>(got);
    return {DecodeRecord(std::span(buffer).first(size), level), size, {}};
}

MapWriteResult WriteMapFile(const std::string& path, const Level& level) {
    const MapRecord record = EncodeRecord(level);
    SaveResult saved = SaveFile(path, record);
    return {saved.ok, std::move(saved.reason)};
}
