#include "located_file.h"

#include "file_system_kind.h"
#include "system_calls.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>

namespace kubrel {

namespace {

constexpr int kMaxLinkHops = 40; // as the kernel's own limit, then ELOOP

// Opens the folder part of path, relative to `base` (a folder or AT_FDCWD);
// for reading where it may be read, else only as a place (O_PATH).
Result<LocatedFile> OpenFolderOf(int base, const std::string& path) {
    const auto slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    LocatedFile located;
    located.name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (located.name.empty() || located.name == "." || located.name == "..") {
        return ErrorFromCode(EISDIR);
    }
    constexpr int kFolder = O_DIRECTORY | O_CLOEXEC;
    located.folder = FileDescriptor(Sys().openat(base, folder.c_str(), O_RDONLY | kFolder, 0));
    located.folder_readable = located.folder.Valid();
    if (!located.folder.Valid() && errno == EACCES) {
        located.folder = FileDescriptor(Sys().openat(base, folder.c_str(), O_PATH | kFolder, 0));
    }
    if (!located.folder.Valid()) {
        return ErrorFromErrno();
    }
    return located;
}

// The kernel's protected_symlinks rule: in a sticky folder that everyone may
// write, a link is followed only by its owner or when the folder's owner owns it.
FileError MayFollow(int folder, const struct stat& link) {
    struct stat dir {};
    if (Sys().fstat(folder, &dir) != 0) {
        return ErrorFromErrno();
    }
    const bool shared_sticky = (dir.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    if (!shared_sticky || link.st_uid == Sys().geteuid() || link.st_uid == dir.st_uid) {
        return {};
    }
    return ErrorFromCode(EACCES);
}

// The text of the link that `look` holds open.
Result<std::string> ReadLink(int look) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = Sys().readlinkat(look, "", target.data(), target.size());
    if (length < 0) {
        return ErrorFromErrno();
    }
    if (static_cast<std::size_t>(length) >= target.size()) {
        return ErrorFromCode(ENAMETOOLONG);
    }
    target.resize(static_cast<std::size_t>(length));
    return target;
}

} // namespace

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

Result<LocatedFile> LocateFile(const std::string& path) {
    if (path.empty()) {
        return ErrorFromCode(ENOENT);
    }
    Result<LocatedFile> located = OpenFolderOf(AT_FDCWD, path);
    for (int hop = 0; located.Ok(); ++hop) {
        LocatedFile& here = *located;
        here.look = FileDescriptor(
            Sys().openat(here.folder.Get(), here.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
        if (!here.look.Valid()) {
            return errno == ENOENT ? std::move(located) : Result<LocatedFile>(ErrorFromErrno());
        }
        if (Sys().fstat(here.look.Get(), &here.status) != 0) {
            return ErrorFromErrno();
        }
        if (!S_ISLNK(here.status.st_mode)) {
            return located;
        }
        if (hop == kMaxLinkHops) {
            return ErrorFromCode(ELOOP);
        }
        if (FileError refused = MayFollow(here.folder.Get(), here.status); refused.Failed()) {
            return refused;
        }
        // The kernel's own links (/proc/self/fd/N) name no path to follow.
        if (FileError refused = RefusePseudoFileSystem(here.look.Get()); refused.Failed()) {
            return refused;
        }
        const Result<std::string> target = ReadLink(here.look.Get());
        if (!target.Ok()) {
            return target.Error();
        }
        const bool absolute = target->starts_with('/');
        located = OpenFolderOf(absolute ? AT_FDCWD : here.folder.Get(), *target);
    }
    return located;
}

} // namespace kubrel
