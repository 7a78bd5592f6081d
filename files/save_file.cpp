#include "save_file.h"

#include "file_path.h"
#include "read_write.h"
#include "regular_file.h"
#include "system_calls.h"
#include "temporary_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace kubrel {

namespace {

constexpr mode_t kPermissionBits = 0777; // set-id and sticky bits left out

// Rewrites the open file to hold exactly bytes, flushed to disk.
FileError WriteInPlace(FileDescriptor file, std::span<const std::uint8_t> bytes) {
    FileError error = WriteAllAt(file.Get(), bytes, 0);
    if (!error.Failed() && Sys().ftruncate(file.Get(), static_cast<off_t>(bytes.size())) != 0) {
        error = ErrorFromErrno();
    }
    if (!error.Failed() && Sys().fsync(file.Get()) != 0) {
        error = ErrorFromErrno();
    }
    if (const int close_error = file.Close(); !error.Failed() && close_error != 0) {
        error = ErrorFromCode(close_error);
    }
    return error;
}

// True when creating a file failed because the folder takes no new name, so
// that only the existing file can be written.
bool FolderTakesNoNewFile(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Gives the new file the old one's owner, group and permission bits; false
// when it cannot have all three.
bool TakeOwnerAndMode(int fd, const struct stat& old) {
    struct stat now {};
    if (Sys().fstat(fd, &now) != 0) {
        return false;
    }
    // Changing the owner may clear set-id bits, so the mode comes after it.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        Sys().fchown(fd, old.st_uid, old.st_gid) != 0) {
        return false;
    }
    if (Sys().fchmod(fd, old.st_mode & kPermissionBits) != 0 || Sys().fstat(fd, &now) != 0) {
        return false;
    }
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & kPermissionBits);
}

// Fills the temporary file, flushes it and renames it over target.
FileError FillAndRename(TemporaryFile& temporary, const std::string& target,
                        std::span<const std::uint8_t> bytes) {
    FileError error = WriteAllAt(temporary.file.Get(), bytes, 0);
    if (!error.Failed() && Sys().fsync(temporary.file.Get()) != 0) {
        error = ErrorFromErrno();
    }
    if (const int close_error = temporary.file.Close(); !error.Failed() && close_error != 0) {
        error = ErrorFromCode(close_error);
    }
    if (!error.Failed() &&
        Sys().renameat2(AT_FDCWD, temporary.path.c_str(), AT_FDCWD, target.c_str(), 0) != 0) {
        error = ErrorFromErrno();
    }
    return error;
}

void RemoveTemporary(const TemporaryFile& temporary) {
    Sys().unlinkat(AT_FDCWD, temporary.path.c_str(), 0);
}

void SyncDirectory(const std::string& directory) {
    FileDescriptor dir(
        Sys().openat(AT_FDCWD, directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (dir.Valid()) {
        Sys().fsync(dir.Get()); // best effort: not every file system can sync a folder
    }
}

FileError CreateNew(const std::string& target, std::span<const std::uint8_t> bytes) {
    Result<TemporaryFile> temporary = CreateTemporaryBeside(target);
    if (!temporary.Ok()) {
        return temporary.Error();
    }
    if (FileError error = FillAndRename(*temporary, target, bytes); error.Failed()) {
        RemoveTemporary(*temporary);
        return error;
    }
    SyncDirectory(DirectoryOf(target));
    return {};
}

// Saves over the existing file, which `old` holds open for writing.
FileError SaveOver(OpenedFile old, const std::string& target, std::span<const std::uint8_t> bytes) {
    if (old.status.st_nlink > 1) {
        return WriteInPlace(std::move(old.file), bytes);
    }
    Result<TemporaryFile> temporary = CreateTemporaryBeside(target);
    if (!temporary.Ok()) {
        return FolderTakesNoNewFile(temporary.Error().code)
                   ? WriteInPlace(std::move(old.file), bytes)
                   : temporary.Error();
    }
    if (!TakeOwnerAndMode(temporary->file.Get(), old.status)) {
        temporary->file.Close();
        RemoveTemporary(*temporary);
        return WriteInPlace(std::move(old.file), bytes);
    }
    if (FileError error = FillAndRename(*temporary, target, bytes); error.Failed()) {
        RemoveTemporary(*temporary);
        return error.code == EBUSY ? WriteInPlace(std::move(old.file), bytes) : error;
    }
    SyncDirectory(DirectoryOf(target));
    return {};
}

} // namespace

FileError SaveFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const Result<std::string> resolved = FollowLinks(path);
    if (!resolved.Ok()) {
        return resolved.Error();
    }
    Result<OpenedFile> old = OpenRegularFile(*resolved, O_WRONLY);
    if (old.Ok()) {
        return SaveOver(std::move(*old), *resolved, bytes);
    }
    if (old.Error().code == ENOENT) {
        return CreateNew(*resolved, bytes);
    }
    return old.Error();
}

} // namespace kubrel
