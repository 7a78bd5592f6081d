/*
 * Builds the table of real C library calls once as a constant. RealSystemCalls() hands it out for
 * forwarding, and installed_system_calls starts as a copy that Sys() reads and ScopedSystemCalls
 * overwrites.
 */
#include "system_calls.h"

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kubrel {

namespace {

// Lambdas wrap openat and fcntl because the variadic functions do not match the fixed-parameter
// pointers.
constexpr SystemCalls kRealCalls{
    .openat = [](int dirfd, const char* name, int flags,
                 mode_t mode) { return ::openat(dirfd, name, flags, mode); },
    .close = ::close,
    .read = ::read,
    .pread = ::pread,
    .write = ::write,
    .pwrite = ::pwrite,
    .fsync = ::fsync,
    .fdatasync = ::fdatasync,
    .ftruncate = ::ftruncate,
    .fallocate = ::fallocate,
    .fstat = ::fstat,
    .fstatat = ::fstatat,
    .fstatfs = ::fstatfs,
    .statx = ::statx,
    .readlinkat = ::readlinkat,
    .renameat2 = ::renameat2,
    .linkat = ::linkat,
    .unlinkat = ::unlinkat,
    .getdents64 = ::getdents64,
    .fchmod = ::fchmod,
    .fchown = ::fchown,
    .flistxattr = ::flistxattr,
    .fgetxattr = ::fgetxattr,
    .fsetxattr = ::fsetxattr,
    .fremovexattr = ::fremovexattr,
    .flock = ::flock,
    .fcntl = [](int fd, int command, int argument) { return ::fcntl(fd, command, argument); },
    .fcntl_lock = [](int fd, int command,
                     struct flock* lock) { return ::fcntl(fd, command, lock); },
    .getrlimit =
        [](int resource, struct rlimit* limit) {
            // The table's int resource is cast to the type this getrlimit declares.
            return ::getrlimit(static_cast<__rlimit_resource_t>(resource), limit);
        },
    .geteuid = ::geteuid,
};

} // namespace

const SystemCalls& RealSystemCalls() {
    return kRealCalls;
}

namespace detail {
// Constant-initialized from kRealCalls, so Sys() already has the real calls during other files'
// static initialization.
SystemCalls installed_system_calls = kRealCalls;
} // namespace detail

} // namespace kubrel
