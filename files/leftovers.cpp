#include "leftovers.h"

#include "file_descriptor.h"
#include "located_file.h"
#include "system_calls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace kubrel {

namespace {

// Whether a save of this user's could have left a file of this owner.
bool OwnedByASaveOfOurs(uid_t owner, uid_t target_owner) {
    const uid_t self = Sys().geteuid();
    return owner == self || (self == 0 && owner == target_owner);
}

// Takes the write lock on the file, or tells why not: EAGAIN when a live
// save holds it, no failure when it is taken or only readers hold locks.
FileError TakeOverLock(int fd, bool& taken) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    taken = Sys().fcntl_lock(fd, F_OFD_SETLK, &lock) == 0;
    if (taken) {
        return {};
    }
    if (errno != EAGAIN && errno != EACCES) {
        return ErrorFromErrno();
    }
    lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (Sys().fcntl_lock(fd, F_OFD_GETLK, &lock) != 0) {
        return ErrorFromErrno();
    }
    return lock.l_type == F_WRLCK ? Refusal(FailureKind::SaveUnderWay) : FileError{};
}

// Whether the name still holds the file open as `status`: no failure when it
// does, none either when the name is free now (`free` set), EAGAIN when
// another file took it meanwhile, so the caller tries again.
FileError StillNamed(int folder, const std::string& name, const struct stat& status, bool& free) {
    struct stat named {};
    free = false;
    if (Sys().fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        free = errno == ENOENT;
        return free ? FileError{} : ErrorFromErrno();
    }
    return SameFile(named, status) ? FileError{} : Refusal(FailureKind::SaveUnderWay);
}

} // namespace

FileError FreeTemporaryName(int folder, const std::string& name, uid_t target_owner) {
    constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    FileDescriptor file(Sys().openat(folder, name.c_str(), kFlags, 0));
    if (!file.Valid()) {
        return errno == ENOENT ? FileError{} : Refusal(FailureKind::TemporaryNameTaken);
    }
    struct stat status {};
    if (Sys().fstat(file.Get(), &status) != 0) {
        return ErrorFromErrno();
    }
    // A live save may have renamed its file away since the open.
    bool free = false;
    if (FileError error = StillNamed(folder, name, status, free); error.Failed() || free) {
        return error;
    }
    if (!S_ISREG(status.st_mode) || status.st_nlink != 1 ||
        !OwnedByASaveOfOurs(status.st_uid, target_owner)) {
        return Refusal(FailureKind::TemporaryNameTaken);
    }
    bool taken = false;
    if (FileError error = TakeOverLock(file.Get(), taken); error.Failed()) {
        return error;
    }
    // Only the holder of the file's write lock removes its name, and no live
    // save renames a file it does not hold: the name stays this file's.
    if (FileError error = StillNamed(folder, name, status, free); error.Failed() || free) {
        return error;
    }
    return Sys().unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT ? FileError{}
                                                                           : ErrorFromErrno();
}

} // namespace kubrel
