#pragma once

#include <cstdint>
#include <span>
#include <sys/types.h>

// Reads from the descriptor's position until buffer is full or the file ends,
// retrying interrupted and short reads. Returns how many bytes were read, or
// -errno when a read failed.
long ReadUpTo(int fd, std::span<std::uint8_t> buffer);

// Writes all bytes at offset, retrying interrupted and short writes; the
// descriptor's own position is left where it was. Returns 0, or the errno of
// the failure (ENOSPC when the system writes nothing and gives no reason).
int WriteAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset);
