#pragma once

#include "file_error.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <sys/types.h>

namespace kubrel {

// Reads from the descriptor's position until buffer is full or the file ends,
// retrying interrupted and short reads. Gives how many bytes were read.
Result<std::size_t> ReadUpTo(int fd, std::span<std::uint8_t> buffer);

// The same from offset, leaving the descriptor's own position where it was.
Result<std::size_t> ReadUpToAt(int fd, std::span<std::uint8_t> buffer, off_t offset);

// Writes all bytes at offset, retrying interrupted and short writes; the
// descriptor's own position is left where it was. A write that stops short
// with no reason given counts as ENOSPC. `written`, when given, is set to how
// many bytes did land, also on failure.
FileError WriteAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset,
                     std::size_t* written = nullptr);

} // namespace kubrel
