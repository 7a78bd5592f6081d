/*
 * Splits paths at their last slash, and resolves symbolic links by hand one hop at a time, so that
 * a link whose target is missing still yields the path it names.
 */
#include "file_path.h"

#include "system_calls.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>

namespace kubrel {

namespace {

constexpr int kMaxLinkHops = 40; // as the kernel's own limit, then ELOOP

} // namespace

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // "a/b" gives "a", "/b" gives "/", and "b" gives ".".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Result<std::string> FollowLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (Sys().fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // A missing name ends the walk with that name, which is how a dangling link's target
            // comes back.
            if (errno == ENOENT) {
                return path;
            }
            return ErrorFromErrno();
        }
        if (!S_ISLNK(st.st_mode)) {
            return path;
        }
        // readlinkat does not null-terminate its result and stops at the buffer's size, so the
        // string is cut to the returned length.
        std::string target(PATH_MAX, '\0');
        const ssize_t length =
            Sys().readlinkat(AT_FDCWD, path.c_str(), target.data(), target.size());
        if (length < 0) {
            return ErrorFromErrno();
        }
        target.resize(static_cast<std::size_t>(length));
        // A relative target resolves against the link's own folder: link "d/l" pointing to "x"
        // gives "d/x".
        path = target.starts_with('/') ? target : DirectoryOf(path) + "/" + target;
    }
    return ErrorFromCode(ELOOP);
}

} // namespace kubrel
