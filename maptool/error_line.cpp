/*
 * Formats one error line: program name, quoted file name, then the reason.
 */
#include "error_line.h"

#include "quoted_name.h"

namespace kubrel {

void ReportError(std::ostream& err, const std::string& file, const std::string& reason) {
    err << kProgramName << ": " << QuoteFileName(file) << ": " << reason << '\n';
}

} // namespace kubrel
