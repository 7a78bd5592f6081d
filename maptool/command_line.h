#pragma once

#include <span>
#include <string>
#include <vector>

namespace kubrel {

// What one run of kubrel-map was asked to do.
enum class ToolCommand {
    Help,       // --help or -h: the usage on standard output
    Version,    // --version
    Render,     // render MAP PNG [--scale N]
    Check,      // check MAP...
    Dump,       // dump MAP
    Build,      // build TEXT MAP
    Diff,       // diff [--picture PNG] MAP MAP
    Merge,      // merge [--picture PNG] BASE OURS THEIRS [NAME]
    Thumbnail,  // thumbnail [-s SIZE] MAP PNG
    UsageError, // anything else: see CommandLine::error
};

inline constexpr int kMinScale = 1;
inline constexpr int kMaxScale = 16;
inline constexpr int kDefaultThumbnailSize = 256; // thumbnail's -s: the canvas as it is

struct CommandLine {
    ToolCommand command = ToolCommand::UsageError;
    std::vector<std::string> files;   // the operands after the command, in order
    int scale = kMinScale;            // render only
    int size = kDefaultThumbnailSize; // thumbnail only, 1 or more
    std::string picture;              // diff and merge: --picture PNG, or empty
    std::string error;                // what is wrong, for UsageError
};

// Reads the arguments after the program's name. --help (or -h) wins wherever it
// stands before "--", then --version; otherwise the first argument names the
// command. "--" ends the options, so a file name may begin with '-'. --scale N
// (or --scale=N), N a whole number from 1 to 16, belongs to render alone;
// -s SIZE (or --size SIZE, --size=SIZE), a whole number from 1 up, to thumbnail;
// a SIZE beyond the largest int is refused as too large; --picture PNG (or
// --picture=PNG) to diff and merge. An argument quoted in
// a message goes through QuoteText, so it cannot act on a terminal.
CommandLine ParseCommandLine(std::span<const std::string> args);

// The usage text, ending in a newline.
std::string UsageText();

} // namespace kubrel
