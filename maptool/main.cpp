// kubrel-map: previews and checks of map files from the command line, on the
// editor's own reader and drawing. Needs no display.

#include "descriptor_output.h"
#include "map_tool.h"

#include <csignal>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char* argv[]) {
    // A write that meets a file-size limit then fails with EFBIG and is reported,
    // and the temporary file is removed, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);

    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // The standard output through a buffer that keeps the reason a write failed.
    kubrel::DescriptorOutputBuffer out_buffer(STDOUT_FILENO);
    std::ostream out(&out_buffer);
    return kubrel::RunMapTool(args, out, std::cerr);
}
