#pragma once

// Watches the file library's system calls from a test: every call is counted,
// and a test's callback, run before each, may fail it with an errno or end the
// process there. The real call runs otherwise. Meant for a forked child: the
// count and the callback are the process's own.

#include "system_calls.h"

#include <cerrno>
#include <functional>
#include <string_view>

namespace test_support {

// Decides, before the call'th system call (from 1) named `name` ("openat",
// "pwrite", ...), whether it fails: an errno, or 0 to make the real call.
using CallWatcher = std::function<int(std::string_view name, int call)>;

namespace detail {

inline int call_count = 0;
inline CallWatcher call_watcher;

template <auto Member, const char* Name> struct Watched;

template <typename R, typename... A, R (*kubrel::SystemCalls::*Member)(A...), const char* Name>
struct Watched<Member, Name> {
    static R Call(A... args) {
        ++call_count;
        if (const int error = call_watcher ? call_watcher(Name, call_count) : 0; error != 0) {
            errno = error;
            return static_cast<R>(-1);
        }
        return (kubrel::RealSystemCalls().*Member)(args...);
    }
};

#define KUBREL_WATCHED_CALL(call)                                                                  \
    inline constexpr char kName_##call[] = #call;                                                  \
    inline constexpr auto kWatched_##call =                                                        \
        &Watched<&kubrel::SystemCalls::call, kName_##call>::Call;

KUBREL_WATCHED_CALL(openat)
KUBREL_WATCHED_CALL(close)
KUBREL_WATCHED_CALL(read)
KUBREL_WATCHED_CALL(pread)
KUBREL_WATCHED_CALL(write)
KUBREL_WATCHED_CALL(pwrite)
KUBREL_WATCHED_CALL(fsync)
KUBREL_WATCHED_CALL(fdatasync)
KUBREL_WATCHED_CALL(ftruncate)
KUBREL_WATCHED_CALL(fallocate)
KUBREL_WATCHED_CALL(fstat)
KUBREL_WATCHED_CALL(fstatat)
KUBREL_WATCHED_CALL(fstatfs)
KUBREL_WATCHED_CALL(statx)
KUBREL_WATCHED_CALL(readlinkat)
KUBREL_WATCHED_CALL(renameat2)
KUBREL_WATCHED_CALL(linkat)
KUBREL_WATCHED_CALL(unlinkat)
KUBREL_WATCHED_CALL(getdents64)
KUBREL_WATCHED_CALL(fchmod)
KUBREL_WATCHED_CALL(fchown)
KUBREL_WATCHED_CALL(flistxattr)
KUBREL_WATCHED_CALL(fgetxattr)
KUBREL_WATCHED_CALL(fsetxattr)
KUBREL_WATCHED_CALL(fremovexattr)
KUBREL_WATCHED_CALL(flock)
KUBREL_WATCHED_CALL(fcntl)
KUBREL_WATCHED_CALL(fcntl_lock)
KUBREL_WATCHED_CALL(getrlimit)
KUBREL_WATCHED_CALL(geteuid)

#undef KUBREL_WATCHED_CALL

} // namespace detail

// Puts the watched calls in place for its life, with `watcher` deciding.
class WatchSystemCalls {
public:
    explicit WatchSystemCalls(CallWatcher watcher) : scope_(Table()) {
        detail::call_count = 0;
        detail::call_watcher = std::move(watcher);
    }
    ~WatchSystemCalls() { detail::call_watcher = nullptr; }

    // How many calls the library made so far.
    static int Count() { return detail::call_count; }

private:
    static kubrel::SystemCalls Table() {
        using namespace detail;
        return {.openat = kWatched_openat,
                .close = kWatched_close,
                .read = kWatched_read,
                .pread = kWatched_pread,
                .write = kWatched_write,
                .pwrite = kWatched_pwrite,
                .fsync = kWatched_fsync,
                .fdatasync = kWatched_fdatasync,
                .ftruncate = kWatched_ftruncate,
                .fallocate = kWatched_fallocate,
                .fstat = kWatched_fstat,
                .fstatat = kWatched_fstatat,
                .fstatfs = kWatched_fstatfs,
                .statx = kWatched_statx,
                .readlinkat = kWatched_readlinkat,
                .renameat2 = kWatched_renameat2,
                .linkat = kWatched_linkat,
                .unlinkat = kWatched_unlinkat,
                .getdents64 = kWatched_getdents64,
                .fchmod = kWatched_fchmod,
                .fchown = kWatched_fchown,
                .flistxattr = kWatched_flistxattr,
                .fgetxattr = kWatched_fgetxattr,
                .fsetxattr = kWatched_fsetxattr,
                .fremovexattr = kWatched_fremovexattr,
                .flock = kWatched_flock,
                .fcntl = kWatched_fcntl,
                .fcntl_lock = kWatched_fcntl_lock,
                .getrlimit = kWatched_getrlimit,
                .geteuid = kWatched_geteuid};
    }

    kubrel::ScopedSystemCalls scope_;
};

} // namespace test_support
