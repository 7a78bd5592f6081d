#pragma once

// The seam between the file library and the kernel.
//
// Every system call that the code in files/ makes goes through Sys(), one
// function pointer per call, never to the C library directly. By default the
// pointers are the C library's own calls, so the seam costs one indirect call
// and nothing else. A test may put other functions in their place for a scope
// (ScopedSystemCalls): to record every call with its arguments and result, to
// fail one with an errno or a short count, or to end the process at a chosen
// call. It is a seam, not a mock: a replacement that does not fail the call
// forwards it to RealSystemCalls(), so the file system sees what the library
// really does.
//
// Each pointer has the C library's signature and its errno convention: -1 (or
// a short count) and errno set on failure. The variadic calls are given fixed
// parameters (openat always takes a mode, fcntl one int argument). Swapping the
// table is not thread-safe; tests swap it while no file call is running,
// typically inside a forked child.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

namespace kubrel {

struct SystemCalls {
    int (*openat)(int dirfd, const char* name, int flags, mode_t mode);
    int (*close)(int fd);
    ssize_t (*read)(int fd, void* buffer, size_t count);
    ssize_t (*pread)(int fd, void* buffer, size_t count, off_t offset);
    ssize_t (*write)(int fd, const void* buffer, size_t count);
    ssize_t (*pwrite)(int fd, const void* buffer, size_t count, off_t offset);
    int (*fsync)(int fd);
    int (*fdatasync)(int fd);
    int (*ftruncate)(int fd, off_t length);
    int (*fallocate)(int fd, int mode, off_t offset, off_t length);
    int (*fstat)(int fd, struct stat* status);
    int (*fstatat)(int dirfd, const char* name, struct stat* status, int flags);
    int (*fstatfs)(int fd, struct statfs* status);
    int (*statx)(int dirfd, const char* name, int flags, unsigned mask, struct statx* status);
    ssize_t (*readlinkat)(int dirfd, const char* name, char* buffer, size_t size);
    int (*renameat2)(int from_dirfd, const char* from, int to_dirfd, const char* to,
                     unsigned flags);
    int (*linkat)(int from_dirfd, const char* from, int to_dirfd, const char* to, int flags);
    int (*unlinkat)(int dirfd, const char* name, int flags);
    ssize_t (*getdents64)(int fd, void* buffer, size_t size);
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    ssize_t (*flistxattr)(int fd, char* list, size_t size);
    ssize_t (*fgetxattr)(int fd, const char* name, void* value, size_t size);
    int (*fsetxattr)(int fd, const char* name, const void* value, size_t size, int flags);
    int (*fremovexattr)(int fd, const char* name);
    int (*flock)(int fd, int operation);
    int (*fcntl)(int fd, int command, int argument);
    int (*fcntl_lock)(int fd, int command, struct flock* lock); // F_OFD_SETLK, F_OFD_GETLK
    int (*getrlimit)(int resource, struct rlimit* limit);
    uid_t (*geteuid)();
};

// The C library's calls, as Sys() has them unless a test replaced them.
const SystemCalls& RealSystemCalls();

namespace detail {
extern SystemCalls installed_system_calls;
} // namespace detail

// The calls the library makes now.
inline const SystemCalls& Sys() {
    return detail::installed_system_calls;
}

// For tests: puts `replacement` in place of the calls for the life of this
// object, then puts back what was there before.
class ScopedSystemCalls {
public:
    explicit ScopedSystemCalls(const SystemCalls& replacement)
        : saved_(detail::installed_system_calls) {
        detail::installed_system_calls = replacement;
    }
    ScopedSystemCalls(const ScopedSystemCalls&) = delete;
    ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;
    ~ScopedSystemCalls() { detail::installed_system_calls = saved_; }

    // The calls in place before this object, to forward to.
    const SystemCalls& Previous() const { return saved_; }

private:
    SystemCalls saved_;
};

} // namespace kubrel
