#pragma once

#include "map_render.h"

#include <span>
#include <string>
#include <vector>

namespace kubrel {

// What one run of kubrel-map was asked to do.
enum class ToolCommand {
    Help,       // --help, -h or help [COMMAND]: a help text on standard output
    Version,    // --version
    Render,     // render [--scale N] MAP PNG
    Check,      // check [-q] [--json] MAP...
    Dump,       // dump [--textconv] MAP, or dump --blank
    Build,      // build TEXT MAP
    Diff,       // diff [--picture PNG] MAP MAP
    Merge,      // merge [--picture PNG] BASE OURS THEIRS [NAME]
    Thumbnail,  // thumbnail [-s SIZE] MAP PNG
    UsageError, // anything else: see CommandLine::error
};

inline constexpr int kDefaultThumbnailSize = 256; // thumbnail's -s: the canvas as it is

struct CommandLine {
    ToolCommand command = ToolCommand::UsageError;
    std::vector<std::string> files;   // the operands after the command, in order
    int scale = kMinScale;            // render
    int size = kDefaultThumbnailSize; // thumbnail, 1 or more
    bool quiet = false;               // check: only the maps that fail
    bool json = false;                // check: JSON Lines
    bool textconv = false;            // dump: a note instead of a failure
    bool blank = false;               // dump: a blank level, no MAP
    std::string picture;              // diff and merge: --picture PNG, or empty
    std::string topic;                // Help: the command asked about, or empty
    std::string error;                // UsageError: what is wrong, one line
    std::string try_help;             // UsageError: the help to point to
};

// Reads the arguments after the program's name. --help (or -h) wins wherever it
// stands before "--", and asks for the command's own help after a known
// command; then --version; otherwise the first argument names the command
// ("help" included). "--" ends the options, so a file name may begin with
// '-'; "-" alone is an operand, standard input or output. Each command takes
// only its own options (kubrel-map help COMMAND lists them); an option's value
// follows it as the next argument or after '='. A mistyped command or option
// is answered with the nearest known one. Every argument quoted in a message
// goes through QuoteText, so it cannot act on a terminal.
CommandLine ParseCommandLine(std::span<const std::string> args);

// The help of the whole program, ending in a newline.
std::string UsageText();

// The help of one command (a name ParseCommandLine knows), ending in a
// newline; the whole program's help for an empty name.
std::string CommandHelpText(const std::string& command);

// The usage error's two lines: "kubrel-map: ERROR" and "Try '...'.".
std::string UsageErrorText(const CommandLine& line);

} // namespace kubrel
