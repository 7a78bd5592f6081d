#include "located_file.h"

#include "file_system_kind.h"
#include "system_calls.h"

#include <array>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <vector>

namespace kubrel {

namespace {

constexpr int kMaxLinkHops = 40; // as the kernel's own limit, then ELOOP
constexpr int kLook = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// Pushes the components of path onto `stack` last first, so that the stack's
// back is the first component; "" and "." are left out, ".." kept.
void PushComponents(std::string_view path, std::vector<std::string_view>& stack) {
    for (std::size_t end = path.size(); end > 0;) {
        const std::size_t slash = path.rfind('/', end - 1);
        const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
        if (end > start && path.substr(start, end - start) != ".") {
            stack.push_back(path.substr(start, end - start));
        }
        end = slash == std::string_view::npos ? 0 : slash;
    }
}

// Whether path names a folder by its form: it ends in "/", "." or "..".
bool EndsInFolder(std::string_view path) {
    return path.ends_with('/') || path == "." || path == ".." || path.ends_with("/.") ||
           path.ends_with("/..");
}

// The start of a path: the root for an absolute one, else the working folder.
Result<FileDescriptor> StartOf(std::string_view path) {
    FileDescriptor start(Sys().openat(AT_FDCWD, path.starts_with('/') ? "/" : ".",
                                      O_PATH | O_DIRECTORY | O_CLOEXEC, 0));
    if (!start.Valid()) {
        return ErrorFromErrno();
    }
    return start;
}

// The kernel's protected_symlinks rule: in a sticky folder that everyone may
// write, a link is followed only by its owner or when the folder's owner owns
// it. The kernel's own links (/proc/self/fd/N, and /dev/stdin on its way there)
// name no path to follow and are refused as any file of theirs is.
FileError MayFollow(int folder, int link_look, const struct stat& link) {
    struct stat dir {};
    if (Sys().fstat(folder, &dir) != 0) {
        return ErrorFromErrno();
    }
    if (IsSharedStickyFolder(dir) && link.st_uid != Sys().geteuid() && link.st_uid != dir.st_uid) {
        return Refusal(FailureKind::ForbiddenLink);
    }
    return RefusePseudoFileSystem(link_look);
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

// Walks a path's components from an open folder, one at a time, each looked at
// without following it (O_PATH | O_NOFOLLOW), so that every link met on the
// way, in a folder part as in the last component, is followed only as the rule
// above allows.
class PathWalk {
public:
    PathWalk() { left_.reserve(kUsualDepth); }

    // Puts the components of a link's text or of the path at the front of
    // what is left to walk; an absolute one starts again from the root. The
    // text must outlive the walk: the caller's path, or a link's text that
    // LinkTarget keeps.
    FileError Enter(std::string_view path) {
        if (path.empty()) {
            return ErrorFromCode(ENOENT);
        }
        if (path.starts_with('/') || !here_.Valid()) {
            Result<FileDescriptor> start = StartOf(path);
            if (!start.Ok()) {
                return start.Error();
            }
            here_ = std::move(*start);
        }
        PushComponents(path, left_);
        return {};
    }

    // Walks every component but the last, which it gives: the folder it is in
    // is then `Here()`. Gives "" when the path ends in a folder.
    Result<std::string> WalkToLast(std::string_view path) {
        if (FileError error = Enter(path); error.Failed()) {
            return error;
        }
        while (left_.size() > 1) {
            if (FileError error = Step(); error.Failed()) {
                return error;
            }
        }
        if (left_.empty() || EndsInFolder(path) || left_.back() == "..") {
            return std::string();
        }
        std::string last(left_.back());
        left_.pop_back();
        return last;
    }

    const FileDescriptor& Here() const { return here_; }
    FileDescriptor TakeHere() { return std::move(here_); }

    // The text of the link `look` (at `status`) met in the current folder,
    // where the link may be followed, kept for the life of the walk.
    Result<std::string_view> LinkTarget(int look, const struct stat& status) {
        if (++hops_ > kMaxLinkHops) {
            return ErrorFromCode(ELOOP);
        }
        if (FileError refused = MayFollow(here_.Get(), look, status); refused.Failed()) {
            return refused;
        }
        Result<std::string> target = ReadLink(look);
        if (!target.Ok()) {
            return target.Error();
        }
        links_.push_back(std::make_unique<std::string>(std::move(*target)));
        return std::string_view(*links_.back());
    }

private:
    // Takes one folder component: a folder is entered, a link followed.
    FileError Step() {
        const std::string_view part = left_.back();
        left_.pop_back();
        if (part.size() > NAME_MAX) {
            return ErrorFromCode(ENAMETOOLONG);
        }
        std::array<char, NAME_MAX + 1> name; // only the part and its end are read
        name[part.copy(name.data(), part.size())] = '\0';
        FileDescriptor next(Sys().openat(here_.Get(), name.data(), kLook, 0));
        struct stat status {};
        if (!next.Valid() || Sys().fstat(next.Get(), &status) != 0) {
            return ErrorFromErrno();
        }
        if (S_ISLNK(status.st_mode)) {
            const Result<std::string_view> target = LinkTarget(next.Get(), status);
            return target.Ok() ? Enter(*target) : target.Error();
        }
        if (!S_ISDIR(status.st_mode)) {
            return ErrorFromCode(ENOTDIR);
        }
        here_ = std::move(next);
        return {};
    }

    FileDescriptor here_;
    static constexpr std::size_t kUsualDepth = 16;

    std::vector<std::string_view> left_; // what is left to walk, the next component last
    std::vector<std::unique_ptr<std::string>> links_; // the texts of the links followed
    int hops_ = 0;
};

// Opens the walked folder for what later steps need of it: for reading where
// it may be read (to flush it), else as a place (O_PATH). Any other failure
// leaves `folder` invalid, with errno set.
void OpenFolder(PathWalk& walk, LocatedFile& located) {
    located.folder =
        FileDescriptor(Sys().openat(walk.Here().Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    located.folder_readable = located.folder.Valid();
    if (!located.folder.Valid() && errno == EACCES) {
        located.folder = walk.TakeHere();
    }
}

} // namespace

bool IsSharedStickyFolder(const struct stat& folder) {
    return (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

Result<LocatedFile> LocateFile(const std::string& path) {
    if (path.empty()) {
        return FileError{FailureKind::System, ENOENT, kEmptyNameWords};
    }
    PathWalk walk;
    std::string_view next = path;
    for (;;) {
        Result<std::string> name = walk.WalkToLast(next);
        if (!name.Ok()) {
            return name.Error();
        }
        if (name->empty()) {
            return ErrorFromCode(EISDIR);
        }
        LocatedFile located;
        located.name = std::move(*name);
        located.look =
            FileDescriptor(Sys().openat(walk.Here().Get(), located.name.c_str(), kLook, 0));
        if (!located.look.Valid() && errno != ENOENT) {
            return ErrorFromErrno();
        }
        if (located.look.Valid() && Sys().fstat(located.look.Get(), &located.status) != 0) {
            return ErrorFromErrno();
        }
        if (!located.look.Valid() || !S_ISLNK(located.status.st_mode)) {
            OpenFolder(walk, located);
            if (!located.folder.Valid()) {
                return ErrorFromErrno();
            }
            return located;
        }
        Result<std::string_view> target = walk.LinkTarget(located.look.Get(), located.status);
        if (!target.Ok()) {
            return target.Error();
        }
        next = *target;
    }
}

} // namespace kubrel
