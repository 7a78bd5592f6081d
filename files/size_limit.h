#pragma once

#include "file_error.h"

#include <cstddef>

namespace kubrel {

// Refuses, with EFBIG ("File too large"), a file of `size` bytes that the
// process's file-size limit (RLIMIT_FSIZE) would cut short: the write would
// stop part of the way, and the kernel would end the process with SIGXFSZ
// unless it ignores that signal. Checked before any byte is written.
FileError RefuseOverSizeLimit(std::size_t size);

} // namespace kubrel
