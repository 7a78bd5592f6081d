#pragma once

#include "file_error.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <sys/stat.h>

namespace kubrel {

struct SaveOptions {
    // Looks at the existing file, open for reading and writing, before it is
    // replaced or rewritten, and gives a failure to stop the save there,
    // returned as it is: CheckRefusal's, of kind RefusedByCheck, for a file it
    // refuses, or the system's when it cannot look. It sees the very file that
    // the save replaces.
    std::function<FileError(int fd, const struct stat& status)> check;
    // An existing empty file is filled in place rather than replaced, for the
    // thumbnail services that made it and read it through their own descriptor.
    bool fill_empty_in_place = false;
};

// Makes the file at path hold exactly these bytes, without ever changing what
// the file system protects. Every step works from descriptors: the target's
// folder is opened once and the target looked at, opened, checked and
// replaced relative to it, by name and by device and inode, so another name
// swapped in between is never written.
//
// 1. A symbolic link is followed as the kernel follows one (LocateFile), also
//    a dangling one: the file it names is saved in that file's folder and the
//    link stays as it is. A link the kernel's protected_symlinks rule forbids
//    (another user's link in a sticky folder everyone may write, like /tmp),
//    in any component of the path, fails as ForbiddenLink ("Permission
//    denied"), whatever the machine's setting. Another user's file in such a
//    folder that the folder's owner does not own either (protected_regular,
//    value 1: RefuseOtherUsersFileInSharedFolder) fails as PlantedFile
//    ("Permission denied"): it is neither written nor replaced.
// 2. Only a regular file on an ordinary file system is written: a folder fails
//    with "Is a directory"; a FIFO, socket or device node with "Not a regular
//    file", and is never opened; a file or folder on proc, sysfs and the like
//    with "Not on an ordinary file system", with no byte read or written.
// 3. An existing file is first opened for reading and writing, without
//    truncating it, so the system decides whether this user may change it: a
//    write-protected file fails with the system's reason ("Permission denied",
//    "Read-only file system"), and so does one this user may write but not
//    read; neither is replaced nor changed. A file whose size the file-size
//    limit (RLIMIT_FSIZE) does not allow fails with "File too large" before a
//    byte is written.
// 4. Ordinarily the bytes go to a new file in the same folder, which is flushed
//    to disk and renamed over the target, and then the folder is flushed: the
//    old file is replaced whole or not at all, also on a disk that fills up.
//    The new file is unnamed until complete where the file system allows
//    (O_TMPFILE), else it has the hidden name ".NAME.kubrel-save" and mode 0600
//    until it takes the old file's owner, group, permission bits, access ACL
//    and user.* extended attributes; the set-user-id, set-group-id and sticky
//    bits are never carried over. Nobody the old file's mode and ACL shut out
//    can read the new bytes at any moment. A file that did not exist gets 0666
//    less the umask (and the folder's default ACL). A save killed part of the
//    way, or failing in a folder that refuses to rename or remove a name it
//    has given (append-only), leaves the old file or the new one and at most
//    one hidden file, ".NAME.kubrel-save": the one temporary name of each
//    target, held by a write lock while a save lives. The next save of the
//    same name that makes a new file removes it, found by that name without
//    listing the folder, under the rules of FreeTemporaryName (leftovers.h);
//    a live save's file there is waited for, two seconds at most.
// 5. Where a new file would change what the user sees, the existing file is
//    written in place instead (in_place_write.h): all or nothing, the old
//    bytes put back when the write fails, and the failure's target saying so
//    where even that fails (TargetState::Damaged) or where the new bytes are
//    in but could not be flushed (TargetState::NewBytesUnsure). That is when
//    - it has more than one hard link, which a new file would split;
//    - its folder takes no new file (creating one fails with EACCES, EPERM or
//      EROFS, never on a full disk or another failure);
//    - a new file cannot have its owner, group, permission bits, ACL or user
//      attributes, as with another user's group-writable file, or a file
//      system without extended attributes for a file that has them;
//    - the hidden name of its new file is taken by a file that is no leftover
//      of this user's saves (another user's planted there, a link), which is
//      never removed;
//    - it is a mount point of its own (STATX_ATTR_MOUNT_ROOT), which no rename
//      can replace; an overlay's file, on another device than its folder, is
//      no mount point;
//    - options.fill_empty_in_place is set and it is empty.
// 6. A new target whose folder takes no new file fails; nothing is created.
//
// On failure the words are the system's reason or the refusal's, and the
// target is as it was (TargetState::AsItWas) unless the failure's target says
// otherwise (5); FailureText gives both as one line. The new bytes are also in
// when the folder could not be flushed after the rename
// (TargetState::NewBytesUnsure). The memory and the time of a save
// do not depend on the old file's size nor on the folder's, and no exception
// leaves it: running out of memory is the failure ENOMEM.
//
// Every state a crash can leave on each of these paths, under a stated model
// of the disk, is checked against these rules by tests/crash/crash_states.h.
FileError SaveFile(const std::string& path, std::span<const std::uint8_t> bytes,
                   const SaveOptions& options = {});

} // namespace kubrel
