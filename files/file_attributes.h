#pragma once

#include "file_error.h"

#include <sys/stat.h>

namespace kubrel {

// Gives the new file what the old one has that the file system keeps for it:
// owner and group, permission bits (never the set-user-id, set-group-id or
// sticky bit), the access ACL (system.posix_acl_access) and the user's
// extended attributes (user.*). An access ACL the old file lacks is taken off
// the new one, so its group bits are never wider than the old file's.
//
// Gives true when the new file has them all, false when the user's rights or
// the file system cannot give it them all (EPERM, EACCES, ENOTSUP, E2BIG,
// ERANGE): then a new file would change what the user sees. Any other error
// (EIO, ENOSPC, ...) is a failure.
Result<bool> TakeAttributesOf(int old_fd, const struct stat& old, int new_fd);

} // namespace kubrel
