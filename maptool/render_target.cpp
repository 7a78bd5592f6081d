#include "render_target.h"

#include "map_file.h"
#include "posix_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the regular file at path begins with MAP_MAGIC. Anything that cannot
// be opened or is not the file that was looked at counts as no.
bool BeginsWithMagic(const std::string& path, const struct stat& looked) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat opened {};
    if (!file.valid() || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        !SameFile(opened, looked)) {
        return false;
    }
    std::array<std::uint8_t, MAP_MAGIC.size()> head{};
    std::size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = ::read(file.get(), head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return std::equal(head.begin(), head.end(), MAP_MAGIC.begin());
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
