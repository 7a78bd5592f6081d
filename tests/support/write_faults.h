#pragma once

// Faults in a write in place, put in through the file library's system-call
// seam for the life of a ScopedWriteFault: the first pwrite lands only its
// first 100 bytes, the next pwrites fail with ENOSPC, the first fsync fails
// with EIO. Each fault leaves the target in one of the states a failed save
// reports (kubrel::TargetState).

#include "system_calls.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <sys/types.h>

namespace test_support {

struct WriteFault {
    bool first_write_short = false; // the first pwrite lands only 100 bytes
    int failing_pwrites = 0;        // the pwrites after that which fail with ENOSPC
    bool fsync_fails = false;       // the first fsync fails with EIO
};

// Nothing lands: the first pwrite fails. The target is as it was.
inline constexpr WriteFault kFailsBeforeAnyByte{false, 1, false};
// The new bytes are in, and the flush after them fails.
inline constexpr WriteFault kFlushFailsAfterTheWrite{false, 0, true};
// 100 new bytes land, the rest fails, and so does putting the old ones back:
// the target is damaged.
inline constexpr WriteFault kPuttingBackFails{true, 2, false};

namespace detail {
inline WriteFault write_fault;
inline int pwrites = 0;
inline int fsyncs = 0;

inline ssize_t FaultyPwrite(int fd, const void* bytes, size_t count, off_t offset) {
    ++pwrites;
    if (write_fault.first_write_short && pwrites == 1) {
        return kubrel::RealSystemCalls().pwrite(fd, bytes, std::min<size_t>(count, 100), offset);
    }
    if (pwrites - (write_fault.first_write_short ? 1 : 0) <= write_fault.failing_pwrites) {
        errno = ENOSPC;
        return -1;
    }
    return kubrel::RealSystemCalls().pwrite(fd, bytes, count, offset);
}

inline int FaultyFsync(int fd) {
    if (write_fault.fsync_fails && ++fsyncs == 1) {
        errno = EIO;
        return -1;
    }
    return kubrel::RealSystemCalls().fsync(fd);
}
} // namespace detail

class ScopedWriteFault {
public:
    explicit ScopedWriteFault(const WriteFault& fault) : scope_(Calls(fault)) {}

private:
    static kubrel::SystemCalls Calls(const WriteFault& fault) {
        detail::write_fault = fault;
        detail::pwrites = 0;
        detail::fsyncs = 0;
        kubrel::SystemCalls calls = kubrel::RealSystemCalls();
        calls.pwrite = detail::FaultyPwrite;
        calls.fsync = detail::FaultyFsync;
        return calls;
    }

    kubrel::ScopedSystemCalls scope_;
};

} // namespace test_support
