#pragma once

#include "file_error.h"

namespace kubrel {

// Exit statuses of kubrel-map.
inline constexpr int kExitOk = 0;
// A file could not be used, or a check found something. A file that could
// not be written is as it was.
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// An output is changed but not as it should be: a file written in place holds
// the new bytes, which may not be on disk, or is damaged; or the standard
// output could not be written, and what reached it is not the whole. Never a
// status that a script would read as "a map failed" or as success.
inline constexpr int kExitOutputChanged = 3;
// diff's, as diff(1)'s: 0 the same, 1 they differ, 2 any trouble.
inline constexpr int kExitDiffer = 1;
inline constexpr int kExitDiffTrouble = 2;

// The status for a failed write of a file: kExitFailed when it left the file
// as it was, kExitOutputChanged when it changed it.
inline int FailedWriteStatus(const FileError& error) {
    return error.target == TargetState::AsItWas ? kExitFailed : kExitOutputChanged;
}

} // namespace kubrel
