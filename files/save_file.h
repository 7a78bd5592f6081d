#pragma once

#include "file_error.h"

#include <cstdint>
#include <span>
#include <string>

namespace kubrel {

// Makes the file at path hold exactly these bytes, without ever changing what
// the file system protects:
//
// 1. A symbolic link is followed, also a dangling one: the file it names is
//    saved and the link stays as it is.
// 2. A folder fails with "Is a directory"; a FIFO, socket or device node with
//    "Not a regular file", and is never opened.
// 3. An existing file is first opened for writing, without truncating it, so
//    that the system decides whether this user may change it: a write-protected
//    file fails with the system's reason ("Permission denied", "Read-only file
//    system") and is neither replaced nor changed.
// 4. Ordinarily the bytes go to a new file in the same folder, which is flushed
//    to disk and renamed over the target, and then the folder is flushed: the
//    old file is replaced whole or not at all, also on a disk that fills up.
//    The new file takes the old one's owner, group and permission bits; the
//    set-user-id, set-group-id and sticky bits are never carried over. A file
//    that did not exist gets 0666 less the umask.
// 5. Where a new file would change what the user sees, the existing file is
//    written in place instead: the bytes at offset 0, the file cut to their
//    length, then flushed to disk. The file keeps its inode, links, owner and
//    mode (less what the system itself clears on a write). That is when
//    - it has more than one hard link, which a new file would split;
//    - its folder takes no new file (creating one fails with EACCES, EPERM or
//      EROFS);
//    - a new file cannot have its owner, group or permission bits, as with
//      another user's group-writable file;
//    - it is a mount point of its own, which no rename can replace (EBUSY).
//    A write in place that fails part of the way (a full disk) may leave the
//    file partly rewritten; that is the price of keeping what it is.
// 6. A new target whose folder takes no new file fails; nothing is created.
//
// On failure no temporary file is left behind and the reason is returned.
//
// Every state a crash can leave on each of these paths, under a stated model
// of the disk, is checked against these rules by tests/crash/crash_states.h.
FileError SaveFile(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace kubrel
