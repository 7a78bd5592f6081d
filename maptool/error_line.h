#pragma once

#include <ostream>
#include <string>

namespace kubrel {

// The program's name, as its version line and every error line begin.
inline constexpr const char* kProgramName = "kubrel-map";

// Writes "kubrel-map: FILE: reason" and a newline on err, FILE as
// QuoteFileName prints it.
void ReportError(std::ostream& err, const std::string& file, const std::string& reason);

} // namespace kubrel
