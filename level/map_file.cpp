#include "map_file.h"

#include "posix_file.h"
#include "regular_file.h"
#include "save_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Reads up to buffer.size() bytes from the start; returns the count, or -errno.
long ReadUpTo(int fd, std::span<std::uint8_t> buffer) {
    std::size_t total = 0;
    while (total < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + total, buffer.size() - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -errno;
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    return static_cast<long>(total);
}

} // namespace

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
