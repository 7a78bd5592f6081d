/*
 * Refuses render's overwrite of the map's own device and inode, or of a file whose first bytes are
 * MAP_MAGIC.
 */
#include "render_target.h"

#include "read_write.h"

#include <array>
#include <cstdint>

namespace kubrel {

FileError RefuseRenderTarget(const MapContents& map, int fd, const struct stat& status) {
    if (status.st_dev == map.device && status.st_ino == map.inode) {
        return CheckRefusal("not replaced: it is the map being rendered");
    }
    std::array<std::uint8_t, MAP_MAGIC.size()> head{};
    const Result<std::size_t> got = ReadUpToAt(fd, head, 0);
    // A failed or short read lets the file be replaced.
    if (got.Ok() && *got == head.size() && head == MAP_MAGIC) {
        return CheckRefusal("not replaced: it is a map file");
    }
    return {};
}

} // namespace kubrel
