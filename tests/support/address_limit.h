#pragma once

// Limits the address space of the calling process (RLIMIT_AS), where the
// build allows it. AddressSanitizer reserves terabytes of address space for
// its shadow memory as a program starts, so under it the limit would end the
// program before the code under test ran; there the limit is left off, and
// the test checks only what the code does.

#include <sys/resource.h>

namespace test_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceLimitable = false;
#else
inline constexpr bool kAddressSpaceLimitable = true;
#endif

// Returns false only when setting the limit failed.
inline bool LimitAddressSpace(rlim_t bytes) {
    if (!kAddressSpaceLimitable) {
        return true;
    }
    const rlimit limit{bytes, bytes};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace test_support
