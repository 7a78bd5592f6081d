#include "render_target.h"

#include "map_file.h"
#include "read_write.h"
#include "regular_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>

namespace kubrel {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the regular file at path begins with MAP_MAGIC. Anything that cannot
// be opened or is not the file that was looked at counts as no.
bool BeginsWithMagic(const std::string& path, const struct stat& looked) {
    const kubrel::Result<kubrel::OpenedFile> opened = kubrel::OpenRegularFile(path, O_RDONLY);
    if (!opened.Ok() || !SameFile(opened->status, looked)) {
        return false;
    }
    std::array<std::uint8_t, MAP_MAGIC.size()> head{};
    const kubrel::Result<std::size_t> got = kubrel::ReadUpTo(opened->file.Get(), head);
    return got.Ok() && *got == head.size() &&
           std::equal(head.begin(), head.end(), MAP_MAGIC.begin());
}

} // namespace

std::optional<std::string> RefuseRenderTarget(const std::string& mapPath,
                                              const std::string& pngPath) {
    struct stat png {};
    if (::stat(pngPath.c_str(), &png) != 0) {
        return std::nullopt;
    }
    struct stat map {};
    if (::stat(mapPath.c_str(), &map) == 0 && SameFile(map, png)) {
        return "not replaced: it is the map being rendered";
    }
    if (S_ISREG(png.st_mode) && BeginsWithMagic(pngPath, png)) {
        return "not replaced: it is a map file";
    }
    return std::nullopt;
}

} // namespace kubrel
