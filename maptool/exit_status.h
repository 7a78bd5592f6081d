#pragma once

namespace kubrel {

// Exit statuses of kubrel-map.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1; // a file could not be used, or a check found something
inline constexpr int kExitUsage = 2;
inline constexpr int kExitOutputFailed = 3; // the standard output could not be written
// diff's, as diff(1)'s: 0 the same, 1 they differ, 2 any trouble.
inline constexpr int kExitDiffer = 1;
inline constexpr int kExitDiffTrouble = 2;

} // namespace kubrel
