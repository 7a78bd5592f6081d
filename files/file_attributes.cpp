#include "file_attributes.h"

#include "system_calls.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

namespace kubrel {

namespace {

constexpr mode_t kPermissionBits = 0777;
constexpr const char* kAccessAcl = "system.posix_acl_access";

// Errors that say the attribute cannot be had here, as opposed to a failure.
bool CannotHave(int error) {
    return error == EPERM || error == EACCES || error == ENOTSUP || error == E2BIG ||
           error == ERANGE;
}

// The outcome of one step: true done, false cannot be had, or the failure.
Result<bool> StepOutcome(int result) {
    if (result == 0) {
        return true;
    }
    return CannotHave(errno) ? Result<bool>(false) : Result<bool>(ErrorFromErrno());
}

bool Copied(const std::string& name) {
    return name == kAccessAcl || std::string_view(name).starts_with("user.");
}

// The names of the file's extended attributes; none where it has none or the
// file system keeps none.
Result<std::vector<std::string>> AttributeNames(int fd) {
    for (;;) {
        const ssize_t size = Sys().flistxattr(fd, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP ? Result<std::vector<std::string>>(std::vector<std::string>{})
                                    : ErrorFromErrno();
        }
        if (size == 0) {
            return std::vector<std::string>{};
        }
        std::vector<char> list(static_cast<std::size_t>(size));
        const ssize_t got = Sys().flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE) {
            continue; // grew in between
        }
        if (got < 0) {
            return ErrorFromErrno();
        }
        std::vector<std::string> names;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            names.emplace_back(list.data() + at);
            at += names.back().size() + 1;
        }
        return names;
    }
}

// Copies one attribute's value from one file to the other.
Result<bool> CopyAttribute(int from, int to, const std::string& name) {
    for (;;) {
        const ssize_t size = Sys().fgetxattr(from, name.c_str(), nullptr, 0);
        if (size < 0) {
            return errno == ENODATA ? Result<bool>(true) : Result<bool>(ErrorFromErrno());
        }
        std::vector<char> value(static_cast<std::size_t>(size));
        const ssize_t got = Sys().fgetxattr(from, name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE) {
            continue;
        }
        if (got < 0) {
            return ErrorFromErrno();
        }
        return StepOutcome(
            Sys().fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0));
    }
}

Result<bool> TakeOwner(const struct stat& old, int new_fd) {
    struct stat now {};
    if (Sys().fstat(new_fd, &now) != 0) {
        return ErrorFromErrno();
    }
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) {
        return true;
    }
    return StepOutcome(Sys().fchown(new_fd, old.st_uid, old.st_gid));
}

Result<bool> TakeExtendedAttributes(int old_fd, int new_fd) {
    const Result<std::vector<std::string>> names = AttributeNames(old_fd);
    if (!names.Ok()) {
        return names.Error();
    }
    bool has_acl = false;
    for (const std::string& name : *names) {
        if (!Copied(name)) {
            continue;
        }
        has_acl = has_acl || name == kAccessAcl;
        Result<bool> copied = CopyAttribute(old_fd, new_fd, name);
        if (!copied.Ok() || !*copied) {
            return copied;
        }
    }
    // One inherited from the folder's default ACL would widen the group bits.
    if (!has_acl && Sys().fremovexattr(new_fd, kAccessAcl) != 0 && errno != ENODATA &&
        errno != ENOTSUP) {
        return StepOutcome(-1);
    }
    return true;
}

// Whether the new file now has the old one's owner, group and permission bits.
Result<bool> Matches(const struct stat& old, int new_fd) {
    struct stat now {};
    if (Sys().fstat(new_fd, &now) != 0) {
        return ErrorFromErrno();
    }
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & kPermissionBits);
}

} // namespace

Result<bool> TakeAttributesOf(int old_fd, const struct stat& old, int new_fd) {
    // The owner first: changing it may clear set-id bits. The mode last, as
    // setting an ACL sets the group bits to its mask.
    Result<bool> done = TakeOwner(old, new_fd);
    if (done.Ok() && *done) {
        done = TakeExtendedAttributes(old_fd, new_fd);
    }
    if (done.Ok() && *done) {
        done = StepOutcome(Sys().fchmod(new_fd, old.st_mode & kPermissionBits));
    }
    if (done.Ok() && *done) {
        done = Matches(old, new_fd);
    }
    return done;
}

} // namespace kubrel
