#pragma once

#include "exit_status.h"

#include <ostream>
#include <span>
#include <string>

namespace kubrel {

// Runs kubrel-map with the arguments after the program's name: results go to
// out, errors to err as "kubrel-map: FILE: reason", FILE as QuoteFileName
// prints it. Returns the exit status.
//
// out, the standard output, is flushed before returning. When it cannot be
// written, "kubrel-map: standard output: cannot be written: REASON" goes to
// err, the system's reason when out writes through a DescriptorOutputBuffer,
// and the status is diff's trouble (2) for diff, otherwise kExitOutputChanged,
// never a status that a script would read as "a map failed" or as success.
int RunMapTool(std::span<const std::string> args, std::ostream& out, std::ostream& err);

} // namespace kubrel
