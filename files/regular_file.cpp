/*
 * Opens a located name only when its O_PATH look shows a regular file on an ordinary file system.
 * The open is made relative to the found folder with O_NOFOLLOW, then its device and inode are
 * compared with the look's, so a name swapped between look and open fails as Replaced. A separate
 * check refuses, in a sticky folder everyone may write, a file owned by neither the saver nor the
 * folder's owner.
 */
#include "regular_file.h"

#include "file_system_kind.h"
#include "system_calls.h"

#include <cerrno>
#include <fcntl.h>
#include <new>

namespace kubrel {

namespace {

// Why a file of this type is not opened, or no failure for a regular file.
FileError RefusalOfType(mode_t mode) {
    if (S_ISREG(mode)) {
        return {};
    }
    if (S_ISDIR(mode)) {
        return ErrorFromCode(EISDIR);
    }
    return Refusal(FailureKind::NotRegularFile);
}

} // namespace

FileError RefuseOtherUsersFileInSharedFolder(const LocatedFile& place) {
    struct stat folder {};
    if (Sys().fstat(place.folder.Get(), &folder) != 0) {
        return ErrorFromErrno();
    }
    const uid_t owner = place.status.st_uid;
    // For example, a file of uid 1001 in a root-owned /tmp is refused to a saver of uid 1000, but
    // allowed to uid 1001 or root.
    if (IsSharedStickyFolder(folder) && owner != Sys().geteuid() && owner != folder.st_uid) {
        return Refusal(FailureKind::PlantedFile);
    }
    return {};
}

Result<OpenedFile> OpenLocatedFile(LocatedFile place, int access) {
    if (!place.look.Valid()) {
        return ErrorFromCode(ENOENT);
    }
    if (FileError refused = RefusalOfType(place.status.st_mode); refused.Failed()) {
        return refused;
    }
    if (FileError refused = RefusePseudoFileSystem(place.look.Get()); refused.Failed()) {
        return refused;
    }
    constexpr int kFlags = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    OpenedFile opened;
    opened.file =
        FileDescriptor(Sys().openat(place.folder.Get(), place.name.c_str(), access | kFlags, 0));
    if (!opened.file.Valid()) {
        // ELOOP: a link was put at the name since it was looked at.
        return errno == ELOOP ? FileError{FailureKind::Replaced, 0,
                                          "Replaced by another file while being opened"}
                              : ErrorFromErrno();
    }
    if (Sys().fstat(opened.file.Get(), &opened.status) != 0) {
        return ErrorFromErrno();
    }
    // O_NOFOLLOW catches only a link put at the name; another regular file renamed there is caught
    // by this comparison.
    if (!SameFile(opened.status, place.status)) {
        return FileError{FailureKind::Replaced, 0, "Replaced by another file while being opened"};
    }
    opened.place = std::move(place);
    return opened;
}

Result<OpenedFile> OpenRegularFile(const std::string& path, int access) {
    // LocateFile and the name copies can allocate, so running out of memory becomes ENOMEM instead
    // of an exception.
    try {
        Result<LocatedFile> place = LocateFile(path);
        if (!place.Ok()) {
            return place.Error();
        }
        return OpenLocatedFile(std::move(*place), access);
    } catch (const std::bad_alloc&) {
        return ErrorFromCode(ENOMEM);
    }
}

} // namespace kubrel
