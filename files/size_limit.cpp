/*
 * Checks a byte count against the soft RLIMIT_FSIZE, read through Sys() so tests can replace it; a
 * size equal to the limit passes.
 */
#include "size_limit.h"

#include "system_calls.h"

#include <cerrno>
#include <sys/resource.h>

namespace kubrel {

FileError RefuseOverSizeLimit(std::size_t size) {
    struct rlimit limit {};
    if (Sys().getrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return ErrorFromErrno();
    }
    if (limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur) {
        return ErrorFromCode(EFBIG);
    }
    return {};
}

} // namespace kubrel
