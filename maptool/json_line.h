#pragma once

#include "map_report.h"

#include <string>

namespace kubrel {

// A JSON string holding text: UTF-8 kept as it is, '"', '\\', every control
// character (C0, DEL, C1) and the line and paragraph separators escaped (\n,
// \t, \u001b, \u2028), so that the line stays one line and cannot act on a
// terminal. A byte that is not part of valid UTF-8 becomes U+FFFD.
std::string JsonString(const std::string& text);

// Whether text is valid UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(const std::string& text);

// The bytes in base64 (RFC 4648, with padding).
std::string Base64(const std::string& bytes);

// check --json's line for one map, without the newline:
//   {"file":"a.map","ok":true,"problems":[]}
//   {"file":"b.map","ok":false,"problems":[{"code":"not-a-map","message":"not a map file"}]}
// "file" is the name as given; a name that is not valid UTF-8 is there with
// U+FFFD for each stray byte and, losslessly, as "file_base64".
std::string CheckJsonLine(const std::string& path, const std::vector<MapProblem>& problems);

} // namespace kubrel
