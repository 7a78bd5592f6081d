#pragma once

#include "file_error.h"

namespace kubrel {

// Refuses a file, or a folder, on one of the kernel's own file systems (proc,
// sysfs, debugfs, tracefs, securityfs, cgroup, bpf, configfs, efivarfs,
// pstore, devpts and the like), where "files" are the kernel's switches and
// logs: reading may consume them and writing may set them. Looks only at the
// descriptor's file system (fstatfs), so neither a byte read nor written;
// O_PATH descriptors do. Gives "Not on an ordinary file system" (EINVAL) for
// such a file, the errno when fstatfs fails, and no failure otherwise.
FileError RefusePseudoFileSystem(int fd);

} // namespace kubrel
