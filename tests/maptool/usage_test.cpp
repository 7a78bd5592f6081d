// kubrel-map's command line: --help and --version, every usage error answered
// with the usage on standard error and status 2, and a standard output that
// cannot be written.

#include "kubrel_config.h"
#include "map_tool_runner.h"

#include <algorithm>

using namespace kubrel;

namespace maptool_test {
namespace {

using MapToolCommandLine = MapToolTest;

// One row of the help table: name labels the row, args is the whole command line handed to Run,
// and first_line is the exact first line expected on standard output.
struct HelpCase {
    std::string name;
    std::vector<std::string> args;
    std::string first_line;
};

// Google Test prints a parameter with this when a row fails, so a failure shows the row's name
// rather than the bytes of its fields.
void PrintTo(const HelpCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins MapToolTest with HelpCase parameters, so each row of the table below runs as a test of its
// own.
class MapToolHelp : public MapToolTest, public ::testing::WithParamInterface<HelpCase> {};

// The help asked for goes to standard output with status 0, and a command's
// own help shows an example of it.
TEST_P(MapToolHelp, PrintsTheHelpAskedFor) {
    const HelpCase& c = GetParam();
    const ToolRun result = Run(c.args);

    EXPECT_EQ(result.status, 0);
    // The newline is part of the match, so a usage line with anything after its expected text
    // fails.
    EXPECT_TRUE(result.out.starts_with(c.first_line + "\n")) << result.out;
    // Searching for "\nExample" rather than "Example" asks for a line that begins with it; this
    // holds for the program's own help as well as a command's.
    EXPECT_NE(result.out.find("\nExample"), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
}

// Shared by every row that should get the program's help, including an unknown command followed by
// --help: the help request is answered before the unknown command is reported.
const std::string kProgramUsage = "Usage: kubrel-map COMMAND [OPTION]... FILE...";

// "render_then_help" shows that --help after the files still gives render's own help, and
// "help_of_diff" that -h after a command does the same; the last argument names the generated
// tests from the rows.
INSTANTIATE_TEST_SUITE_P(
    Arguments, MapToolHelp,
    ::testing::Values(
        HelpCase{"long", {"--help"}, kProgramUsage}, HelpCase{"short", {"-h"}, kProgramUsage},
        HelpCase{"help_alone", {"help"}, kProgramUsage},
        HelpCase{"of_an_unknown_command", {"bogus", "--help"}, kProgramUsage},
        HelpCase{
            "help_of_render", {"help", "render"}, "Usage: kubrel-map render [OPTION]... MAP PNG"},
        HelpCase{"render_then_help",
                 {"render", "a.map", "--help"},
                 "Usage: kubrel-map render [OPTION]... MAP PNG"},
        HelpCase{"help_of_check", {"help", "check"}, "Usage: kubrel-map check [OPTION]... MAP..."},
        HelpCase{"help_of_diff", {"diff", "-h"}, "Usage: kubrel-map diff [OPTION]... MAP MAP"}),
    RowName<HelpCase>);

TEST_F(MapToolCommandLine, VersionPrintsTheProjectsVersion) {
    const ToolRun result = Run({"--version"});

    EXPECT_EQ(result.status, 0);
    // KUBREL_VERSION is joined to the literals at compile time, so it must be a string literal.
    EXPECT_EQ(result.out, "kubrel-map " KUBREL_VERSION "\n");
    EXPECT_EQ(result.err, "");
}

struct UsageCase {
    std::string name;
    std::vector<std::string> args;
    std::string message; // the first line on standard error, after "kubrel-map: "
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class MapToolUsageError : public MapToolTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(MapToolUsageError, SaysWhatIsWrongAndWhereHelpIsAndExitsWithTwo) {
    const UsageCase& c = GetParam();
    // A map that exists, so that only the command line can be at fault.
    WriteMap("a.map", GoodLevel());

    const ToolRun result = Run(c.args);

    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // Every usage error has two lines: this one, then the pointer to --help checked below.
    const std::string first = "kubrel-map: " + c.message + "\n";
    EXPECT_TRUE(result.err.starts_with(first)) << result.err;
    // std::min keeps substr from throwing out_of_range when err is shorter than the expected first
    // line; the starts_with check above has already failed in that case.
    const std::string second = result.err.substr(std::min(first.size(), result.err.size()));
    // Accepts one line such as "Try 'kubrel-map check --help'.\n": the prefix, the suffix and a
    // newline count of exactly 1.
    EXPECT_TRUE(second.starts_with("Try 'kubrel-map ") && second.ends_with(" --help'.\n") &&
                std::count(second.begin(), second.end(), '\n') == 1)
        << "one line more, where to find help: " << result.err;
    // Only the map written above may be in the folder, so no a.png, b.png or other output appears
    // after a refused command line.
    EXPECT_EQ(FolderNames(), std::set<std::string>{"a.map"}) << "nothing is written";
}

// The scale rows add ", not 'X'" with the value they were given; scale_without_value has no value
// to quote and uses this text bare.
const std::string kScaleRange = "--scale takes a whole number from 1 to 16";

// size_just_too_large uses 2147483648, one more than the largest int, so the limit is checked at
// its edge; both size rows quote the value exactly as typed.
INSTANTIATE_TEST_SUITE_P(
    Arguments, MapToolUsageError,
    ::testing::Values(
        UsageCase{"no_command", {}, "no command given"},
        UsageCase{"unknown_command", {"draw", "a.map"}, "unknown command 'draw'"},
        UsageCase{
            "mistyped_command", {"chek", "a.map"}, "unknown command 'chek'; did you mean 'check'?"},
        UsageCase{
            "swapped_letters", {"dupm", "a.map"}, "unknown command 'dupm'; did you mean 'dump'?"},
        UsageCase{"option_instead_of_command",
                  {"--scale", "2"},
                  "unknown option '--scale', an option of render: it follows the command"},
        UsageCase{"unknown_option_first", {"--frobnicate"}, "unknown option '--frobnicate'"},
        UsageCase{"help_of_no_command",
                  {"help", "chek"},
                  "no help on 'chek', not a command; did you mean 'check'?"},
        UsageCase{"render_without_png", {"render", "a.map"}, "render takes MAP PNG"},
        UsageCase{"render_with_extra_file",
                  {"render", "a.map", "a.png", "b.png"},
                  "render takes MAP PNG"},
        UsageCase{"check_without_files", {"check"}, "check takes MAP..."},
        UsageCase{"dump_without_file", {"dump"}, "dump takes MAP"},
        UsageCase{"dump_with_two_files", {"dump", "a.map", "a.map"}, "dump takes MAP"},
        UsageCase{
            "unknown_option", {"check", "--loud", "a.map"}, "unknown option '--loud' for check"},
        UsageCase{"mistyped_option",
                  {"check", "--quite", "a.map"},
                  "unknown option '--quite' for check; did you mean '--quiet'?"},
        UsageCase{"value_for_a_flag", {"check", "--json=yes", "a.map"}, "--json takes no value"},
        UsageCase{"blank_with_a_map",
                  {"dump", "--blank", "a.map"},
                  "dump --blank takes no MAP and no other option"},
        UsageCase{"scale_outside_render",
                  {"dump", "a.map", "--scale", "2"},
                  "unknown option '--scale' for dump"},
        UsageCase{"build_without_map", {"build", "a.txt"}, "build takes TEXT MAP"},
        UsageCase{
            "diff_with_three_maps", {"diff", "a.map", "a.map", "a.map"}, "diff takes MAP MAP"},
        UsageCase{"thumbnail_without_png",
                  {"thumbnail", "-s", "128", "a.map"},
                  "thumbnail takes MAP PNG"},
        UsageCase{"size_outside_thumbnail",
                  {"render", "-s", "128", "a.map", "a.png"},
                  "unknown option '-s' for render"},
        UsageCase{"size_without_value",
                  {"thumbnail", "a.map", "a.png", "-s"},
                  "-s takes a whole number of pixels, 1 or more"},
        UsageCase{"size_not_a_number",
                  {"thumbnail", "--size=large", "a.map", "a.png"},
                  "-s takes a whole number of pixels, 1 or more, not 'large'"},
        UsageCase{"size_too_large",
                  {"thumbnail", "-s", "99999999999", "a.map", "a.png"},
                  "-s 99999999999 is too large: 2147483647 pixels at most"},
        UsageCase{"size_just_too_large",
                  {"thumbnail", "--size=2147483648", "a.map", "a.png"},
                  "-s 2147483648 is too large: 2147483647 pixels at most"},
        UsageCase{"scale_without_value", {"render", "a.map", "a.png", "--scale"}, kScaleRange},
        UsageCase{
            "scale_zero", {"render", "a.map", "a.png", "--scale", "0"}, kScaleRange + ", not '0'"},
        UsageCase{"scale_seventeen",
                  {"render", "a.map", "a.png", "--scale=17"},
                  kScaleRange + ", not '17'"},
        UsageCase{"scale_not_whole",
                  {"render", "a.map", "a.png", "--scale", "2.5"},
                  kScaleRange + ", not '2.5'"},
        UsageCase{"scale_with_sign",
                  {"render", "a.map", "a.png", "--scale", "+2"},
                  kScaleRange + ", not '+2'"}),
    RowName<UsageCase>);

// status is the exit code expected when standard output cannot take the results.
struct FullOutputCase {
    std::string name;
    std::vector<std::string> args;
    int status;
};

void PrintTo(const FullOutputCase& c, std::ostream* os) {
    *os << c.name;
}

class MapToolFullOutput : public MapToolTest,
                          public ::testing::WithParamInterface<FullOutputCase> {};

// Results that cannot be written are a failure of their own (3), for diff
// trouble (2) rather than "they differ" (1), and the message names the reason.
TEST_P(MapToolFullOutput, SaysSoAndFails) {
    const FullOutputCase& c = GetParam();
    WriteMap("a.map", GoodLevel());
    // b.map differs from a.map in one cell, so diff has a difference to report and output to
    // write.
    Level other = GoodLevel();
    other.Map(3, 4) = 5;
    WriteMap("b.map", other);

    // Points standard output at /dev/full, where every write fails with "No space left on device";
    // if /dev/full cannot be opened, standard output is left as it was.
    const ToolRun result = Run(c.args, [] {
        const int full = ::open("/dev/full", O_WRONLY);
        if (full >= 0) {
            ::dup2(full, STDOUT_FILENO);
        }
    });

    EXPECT_EQ(result.status, c.status);
    // Standard error must hold this one line and nothing more, so no other message can come before
    // or after it.
    EXPECT_EQ(result.err,
              "kubrel-map: standard output: cannot be written: No space left on device\n");
}

// diff expects 2 rather than 3, as its comment above says; check_of_a_failing_map expects 3
// although its maps include a missing file and a different one, so the write failure's code is the
// one expected; "-" sends render's PNG to standard output.
INSTANTIATE_TEST_SUITE_P(
    Commands, MapToolFullOutput,
    ::testing::Values(FullOutputCase{"diff_of_different_maps", {"diff", "a.map", "b.map"}, 2},
                      FullOutputCase{"dump", {"dump", "a.map"}, 3},
                      FullOutputCase{"check", {"check", "a.map"}, 3},
                      FullOutputCase{"check_of_a_failing_map",
                                     {"check", "a.map", "a.map", "b.map", "nothing.map"},
                                     3},
                      FullOutputCase{"render_to_standard_output", {"render", "a.map", "-"}, 3},
                      FullOutputCase{"version", {"--version"}, 3}),
    RowName<FullOutputCase>);

} // namespace
} // namespace maptool_test
