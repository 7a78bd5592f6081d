// kubrel-map: previews and checks of map files from the command line, on the
// editor's own reader and drawing. Needs no display.

#include "descriptor_output.h"
#include "error_line.h"
#include "map_tool.h"
#include "quoted_name.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char* argv[]) {
    // A write that meets a file-size limit then fails with EFBIG and is reported,
    // and the temporary file is removed, instead of the signal ending the program.
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN)); // cannot fail for SIGXFSZ

    // No exception ends the program with a trace of its own: running out of
    // memory is a failure like any other, reported on one line.
    try {
        const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        // The standard output through a buffer that keeps the reason a write failed.
        kubrel::DescriptorOutputBuffer out_buffer(STDOUT_FILENO);
        std::ostream out(&out_buffer);
        return kubrel::RunMapTool(args, out, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << kubrel::kProgramName << ": out of memory\n";
    } catch (const std::exception& error) {
        std::cerr << kubrel::kProgramName << ": " << kubrel::QuoteFileName(error.what()) << '\n';
    }
    return kubrel::kExitFailed;
}
