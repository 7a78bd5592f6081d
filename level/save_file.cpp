#include "save_file.h"

#include "file_io.h"
#include "file_path.h"
#include "posix_file.h"
#include "regular_file.h"
#include "temporary_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kPermissionBits = 0777; // set-id and sticky bits left out

SaveResult Failure(int error) {
    return {false, SystemReason(error)};
}

SaveResult Success() {
    return {true, {}};
}

// Rewrites the open file to hold exactly bytes, flushed to disk.
SaveResult WriteInPlace(FileDescriptor file, std::span<const std::uint8_t> bytes) {
    int error = WriteAllAt(file.get(), bytes, 0);
    if (error == 0 && ::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0) {
        error = errno;
    }
    if (error == 0 && ::fsync(file.get()) != 0) {
        error = errno;
    }
    if (const int closeError = file.close(); error == 0) {
        error = closeError;
    }
    return error == 0 ? Success() : Failure(error);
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
    if (::fstat(fd, &now) != 0) {
        return false;
    }
    // Changing the owner may clear set-id bits, so the mode comes after it.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        return false;
    }
    if (::fchmod(fd, old.st_mode & kPermissionBits) != 0 || ::fstat(fd, &now) != 0) {
        return false;
    }
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & kPermissionBits);
}

// Fills the temporary file, flushes it and renames it over target; returns the
// errno of the first step that failed, or 0.
int FillAndRename(TemporaryFile& temporary, const std::string& target,
                  std::span<const std::uint8_t> bytes) {
    int error = WriteAllAt(temporary.file.get(), bytes, 0);
    if (error == 0 && ::fsync(temporary.file.get()) != 0) {
        error = errno;
    }
    if (const int closeError = temporary.file.close(); error == 0) {
        error = closeError;
    }
    if (error == 0 && ::rename(temporary.path.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    return error;
}

void SyncDirectory(const std::string& directory) {
    FileDescriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) {
        ::fsync(dir.get()); // best effort: not every file system can sync a folder
    }
}

SaveResult CreateNew(const std::string& target, std::span<const std::uint8_t> bytes) {
    TemporaryFile temporary = CreateTemporaryBeside(target);
    if (!temporary.ok()) {
        return Failure(temporary.error);
    }
    if (const int error = FillAndRename(temporary, target, bytes); error != 0) {
        ::unlink(temporary.path.c_str());
        return Failure(error);
    }
    SyncDirectory(DirectoryOf(target));
    return Success();
}

// Saves over the existing file, which `old` holds open for writing.
SaveResult SaveOver(OpenedFile old, const std::string& target,
                    std::span<const std::uint8_t> bytes) {
    if (old.status.st_nlink > 1) {
        return WriteInPlace(std::move(old.file), bytes);
    }
    TemporaryFile temporary = CreateTemporaryBeside(target);
    if (!temporary.ok()) {
        return FolderTakesNoNewFile(temporary.error) ? WriteInPlace(std::move(old.file), bytes)
                                                     : Failure(temporary.error);
    }
    if (!TakeOwnerAndMode(temporary.file.get(), old.status)) {
        temporary.file.close();
        ::unlink(temporary.path.c_str());
        return WriteInPlace(std::move(old.file), bytes);
    }
    if (const int error = FillAndRename(temporary, target, bytes); error != 0) {
        ::unlink(temporary.path.c_str());
        return error == EBUSY ? WriteInPlace(std::move(old.file), bytes) : Failure(error);
    }
    SyncDirectory(DirectoryOf(target));
    return Success();
}

} // namespace

SaveResult SaveFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const ResolvedPath resolved = FollowLinks(path);
    if (resolved.error != 0) {
        return Failure(resolved.error);
    }
    OpenedFile old = OpenRegularFile(resolved.path, O_WRONLY);
    if (old.ok()) {
        return SaveOver(std::move(old), resolved.path, bytes);
    }
    if (old.error == ENOENT) {
        return CreateNew(resolved.path, bytes);
    }
    return {false, old.reason};
}
