/*
 * Splits paths at their last slash and follows symbolic links one at a time until a path is no
 * link, is missing, or a call fails.
 */
#include "file_path.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxLinkHops = 40; // as the kernel's own limit, then ELOOP

} // namespace

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // "/map" gives "/", and "maps/a.map" gives "maps".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

ResolvedPath FollowLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            // A missing file ends the walk without error, giving the path that a dangling link
            // names.
            return errno == ENOENT ? ResolvedPath{path, 0} : ResolvedPath{path, errno};
        }
        if (!S_ISLNK(st.st_mode)) {
            return {path, 0};
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            return {path, errno};
        }
        target.resize(static_cast<std::size_t>(length));
        // A relative target is taken from the link's folder: link maps/cur pointing to a.map gives
        // maps/a.map.
        path = target.starts_with('/') ? target : DirectoryOf(path) + "/" + target;
    }
    return {path, ELOOP};
}
