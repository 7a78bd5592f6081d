#include "save_file.h"

#include "file_attributes.h"
#include "file_system_kind.h"
#include "in_place_write.h"
#include "leftovers.h"
#include "located_file.h"
#include "read_write.h"
#include "regular_file.h"
#include "size_limit.h"
#include "system_calls.h"
#include "temporary_file.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>

namespace kubrel {

namespace {

// True when creating a file failed because the folder takes no new name, so
// that only the existing file can be written. A full disk or a failing one is
// a failure, never a reason.
bool FolderTakesNoNewFile(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

FileError FillAndFlush(int fd, std::span<const std::uint8_t> bytes) {
    if (FileError error = WriteAllAt(fd, bytes, 0); error.Failed()) {
        return error;
    }
    return Sys().fsync(fd) == 0 ? FileError{} : ErrorFromErrno();
}

// Flushes the folder's names to disk, once the new file is in. A folder that
// could only be opened as a place, or a file system that cannot flush folders,
// is left to the system.
FileError FlushFolder(const LocatedFile& place) {
    if (!place.folder_readable || Sys().fsync(place.folder.Get()) == 0 || errno == EINVAL ||
        errno == EROFS) {
        return {};
    }
    return NewBytesInButNotFlushed(ErrorFromErrno());
}

FileError InPlace(OpenedFile& old, std::span<const std::uint8_t> bytes) {
    if (FileError error = WriteInPlace(old.file.Get(), old.status, bytes); error.Failed()) {
        return error;
    }
    const int close_error = old.file.Close();
    return close_error == 0 ? FileError{} : NewBytesInButNotFlushed(ErrorFromCode(close_error));
}

FileError CreateNew(const LocatedFile& place, std::span<const std::uint8_t> bytes) {
    if (FileError refused = RefusePseudoFileSystem(place.folder.Get()); refused.Failed()) {
        return refused;
    }
    // A dead save's leftover goes now, though an unnamed new file needs no
    // hidden name, so that the next save that makes a file removes it.
    const uid_t self = Sys().geteuid();
    FreeTemporaryName(place.folder.Get(), TemporaryNameOf(place.name), self);
    Result<TemporaryFile> temporary =
        TemporaryFile::Create(place.folder.Get(), place.name, 0666, self);
    if (!temporary.Ok()) {
        return temporary.Error();
    }
    if (FileError error = FillAndFlush(temporary->Fd(), bytes); error.Failed()) {
        return error;
    }
    if (FileError error = temporary->Publish(place.name, false); error.Failed()) {
        return error;
    }
    return FlushFolder(place);
}

// Whether the old file is a mount point of its own, as the kernel marks one
// (STATX_ATTR_MOUNT_ROOT). Only a kernel that does not say falls back on
// comparing the devices of the file and its folder, which also differ for
// the files of an overlay whose layers lie on other file systems.
Result<bool> IsMountPoint(const OpenedFile& old) {
    struct statx marks {};
    if (Sys().statx(old.file.Get(), "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, 0, &marks) == 0 &&
        (marks.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
        return (marks.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    }
    struct stat folder {};
    if (Sys().fstat(old.place.folder.Get(), &folder) != 0) {
        return ErrorFromErrno();
    }
    return folder.st_dev != old.status.st_dev;
}

// Whether the old file's name still holds the file that was opened.
FileError StillThere(const OpenedFile& old) {
    struct stat now {};
    if (Sys().fstatat(old.place.folder.Get(), old.place.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) !=
        0) {
        return ErrorFromErrno();
    }
    if (!SameFile(now, old.status)) {
        return Refusal(FailureKind::Replaced);
    }
    return {};
}

// Replaces the old file by a new one, or writes it in place where a new file
// would change what the user sees.
FileError SaveOver(OpenedFile& old, std::span<const std::uint8_t> bytes,
                   const SaveOptions& options) {
    const Result<bool> mount_point = IsMountPoint(old);
    if (!mount_point.Ok()) {
        return mount_point.Error();
    }
    if (old.status.st_nlink > 1 || *mount_point ||
        (options.fill_empty_in_place && old.status.st_size == 0)) {
        return InPlace(old, bytes);
    }
    const int folder = old.place.folder.Get();
    const std::string& name = old.place.name;
    Result<TemporaryFile> temporary = TemporaryFile::Create(folder, name, 0600, old.status.st_uid);
    if (!temporary.Ok()) {
        return FolderTakesNoNewFile(temporary.Error().code) ||
                       temporary.Error().kind == FailureKind::TemporaryNameTaken
                   ? InPlace(old, bytes)
                   : temporary.Error();
    }
    const Result<bool> kept = TakeAttributesOf(old.file.Get(), old.status, temporary->Fd());
    if (!kept.Ok()) {
        return kept.Error();
    }
    if (!*kept) {
        return InPlace(old, bytes);
    }
    if (FileError error = FillAndFlush(temporary->Fd(), bytes); error.Failed()) {
        return error;
    }
    if (FileError error = StillThere(old); error.Failed()) {
        return error;
    }
    if (FileError error = temporary->Publish(name, true); error.Failed()) {
        return error.code == EBUSY || error.kind == FailureKind::TemporaryNameTaken
                   ? InPlace(old, bytes)
                   : error;
    }
    return FlushFolder(old.place);
}

FileError SaveWithoutCatching(const std::string& path, std::span<const std::uint8_t> bytes,
                              const SaveOptions& options) {
    if (FileError refused = RefuseOverSizeLimit(bytes.size()); refused.Failed()) {
        return refused;
    }
    Result<LocatedFile> place = LocateFile(path);
    if (!place.Ok()) {
        return place.Error();
    }
    if (!place->look.Valid()) {
        return CreateNew(*place, bytes);
    }
    if (FileError refused = RefuseOtherUsersFileInSharedFolder(*place); refused.Failed()) {
        return refused;
    }
    Result<OpenedFile> old = OpenLocatedFile(std::move(*place), O_RDWR);
    if (!old.Ok()) {
        return old.Error();
    }
    if (options.check) {
        if (FileError refusal = options.check(old->file.Get(), old->status); refusal.Failed()) {
            return refusal;
        }
    }
    return SaveOver(*old, bytes, options);
}

} // namespace

FileError SaveFile(const std::string& path, std::span<const std::uint8_t> bytes,
                   const SaveOptions& options) {
    try {
        return SaveWithoutCatching(path, bytes, options);
    } catch (const std::bad_alloc&) {
        return ErrorFromCode(ENOMEM);
    } catch (const std::exception& error) {
        return {FailureKind::System, EIO, error.what()};
    }
}

} // namespace kubrel
