#pragma once

#include "file_error.h"

#include <cstdint>
#include <span>
#include <sys/stat.h>

namespace kubrel {

// Rewrites the open file (read and write) to hold exactly bytes, keeping the
// file itself (its inode, links, owner, mode and attributes), all or nothing
// as far as the system lets it be:
// - before a byte is written, the write must be able to land: the file-size
//   limit allows it, and the space beyond the file's present size is
//   reserved (fallocate, where the file system can); otherwise the failure
//   is returned and the file is as it was;
// - the old bytes that the write will overwrite (at most as many as the new
//   bytes, whatever the old file's size) are read and kept; when the write or
//   the cut to the new length fails, they are written back and the file cut
//   to its old length, and the failure is returned with its target
//   TargetState::AsItWas;
// - when putting them back fails too, its target is TargetState::Damaged,
//   and put_back_words says why;
// - once the new bytes are in, a failed flush or close is returned with its
//   target TargetState::NewBytesUnsure.
// `status` is the file's, as fstat gave it.
FileError WriteInPlace(int fd, const struct stat& status, std::span<const std::uint8_t> bytes);

// The failure, after which the file holds the new bytes.
FileError NewBytesInButNotFlushed(FileError error);

} // namespace kubrel
