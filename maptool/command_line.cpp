/*
 * Parses kubrel-map's arguments into a CommandLine and writes its help, both driven by the
 * kCommands table, where each command lists its operand counts and its OptionShape entries.
 * ParseCommandLine first scans for --help or --version before "--", then handles the help command,
 * then finds the command named by the first argument and walks the rest, sending each option's
 * value to its apply function and every other argument to files. A failure carries its message and
 * the help to try, which UsageErrorText joins; an unknown name gets a near match from an edit
 * distance. UsageText and CommandHelpText lay the tables out in columns with PutEntry.
 */
#include "command_line.h"

#include "error_line.h"
#include "quoted_name.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace kubrel {

namespace {

constexpr std::string_view kEndOfOptions = "--";
// Serves both as check's unbounded file count and as the starting distance in Suggestion, larger
// than any real distance.
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// An option of one command. `apply` stores it in the line and returns what is
// wrong with its value, or nothing.
struct OptionShape {
    std::string_view long_name;  // "--scale"
    std::string_view short_name; // "-s", or empty
    std::string_view value;      // the value's name in the help ("N"), empty for a flag
    std::string_view help;       // what it does, for the command's help
    // Besides being called, the pointer's identity picks the message for a value missing at the
    // end of the arguments in ParseCommandLine, so ApplyScale, ApplySize and ApplyPicture must
    // each stay its own function.
    std::optional<std::string> (*apply)(CommandLine& line, std::string_view value);
};

// A command: its operands, its options and its help. The whole program's help,
// each command's help and the suggestions for a typo are made from this table,
// so a command is added by adding its entry.
struct CommandShape {
    std::string_view name;
    ToolCommand command;
    // Counts of file operands, checked only after every option is read; dump --blank skips the
    // check.
    std::size_t min_files;
    std::size_t max_files;
    std::string_view operands; // "MAP PNG", also for the message when the count is wrong
    std::string_view summary;  // one line in the whole program's help
    std::string_view details;  // the command's help, after its usage line
    std::string_view example;  // one or more lines, each a command
    std::span<const OptionShape> options;
};

// Accepts only text that is entirely an int: from_chars takes a leading '-' but no '+' or spaces,
// so "12" gives 12, "-3" gives -3 for the caller to reject, and "", "12x" and a number beyond
// int's range give nothing.
std::optional<int> ParseWhole(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Shared with the missing-value case in ParseCommandLine, so a missing N and a bad N begin with
// the same words.
std::string ScaleError() {
    return "--scale takes a whole number from " + std::to_string(kMinScale) + " to " +
           std::to_string(kMaxScale);
}

std::optional<std::string> ApplyScale(CommandLine& line, std::string_view text) {
    const auto scale = ParseWhole(text);
    // Both bounds are inclusive, and "--scale=" reaches here with empty text.
    if (!scale || *scale < kMinScale || *scale > kMaxScale) {
        return ScaleError() + ", not " + QuoteText(std::string(text));
    }
    line.scale = *scale;
    return std::nullopt;
}

const std::string kSizeError = "-s takes a whole number of pixels, 1 or more";

// Why text is no size: too large for a whole number of digits beyond the
// largest int, otherwise not a whole number of 1 or more.
std::optional<std::string> ApplySize(CommandLine& line, std::string_view text) {
    const auto size = ParseWhole(text);
    if (size && *size >= 1) {
        line.size = *size;
        return std::nullopt;
    }
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == text.npos;
    // An all-digit text that failed to parse overflowed int, unless it is only zeros: "0" and
    // "000" parse to 0 and fall to the general message, while "99999999999" is reported as too
    // large; "-5" and "" are not all digits.
    if (digits && text.find_first_not_of('0') != text.npos) {
        return "-s " + std::string(text) +
               " is too large: " + std::to_string(std::numeric_limits<int>::max()) +
               " pixels at most";
    }
    return kSizeError + ", not " + QuoteText(std::string(text));
}

// The flag Apply functions ignore their text: ParseCommandLine refuses a value for a flag before
// calling apply, so the text is always empty.
std::optional<std::string> ApplyQuiet(CommandLine& line, std::string_view) {
    line.quiet = true;
    return std::nullopt;
}

std::optional<std::string> ApplyJson(CommandLine& line, std::string_view) {
    line.json = true;
    return std::nullopt;
}

std::optional<std::string> ApplyTextconv(CommandLine& line, std::string_view) {
    line.textconv = true;
    return std::nullopt;
}

std::optional<std::string> ApplyBlank(CommandLine& line, std::string_view) {
    line.blank = true;
    return std::nullopt;
}

std::optional<std::string> ApplyPicture(CommandLine& line, std::string_view text) {
    // Reached with empty text by "--picture=", and also called with empty text by ParseCommandLine
    // for its message when --picture ends the arguments.
    if (text.empty()) {
        return "--picture takes the PNG file to write";
    }
    line.picture = text;
    return std::nullopt;
}

// Each command's options; the help strings are written out by hand, not built from kMinScale,
// kMaxScale or the defaults, so a change to those must be repeated here.
constexpr OptionShape kRenderOptions[] = {
    {"--scale", "", "N", "the picture N times larger, 1 to 16 (default 1)", ApplyScale},
};
constexpr OptionShape kThumbnailOptions[] = {
    {"--size", "-s", "SIZE", "SIZE pixels square, 1 or more (default 256)", ApplySize},
};
constexpr OptionShape kCheckOptions[] = {
    {"--quiet", "-q", "", "print only the maps that fail, and no count", ApplyQuiet},
    {"--json", "", "", "one JSON object a map a line (JSON Lines)", ApplyJson},
};
constexpr OptionShape kDumpOptions[] = {
    {"--textconv", "", "", "one line for a file that is no whole map; status 0", ApplyTextconv},
    {"--blank", "", "", "a blank level's text to start from; no MAP", ApplyBlank},
};
constexpr OptionShape kDiffOptions[] = {
    {"--picture", "", "PNG", "both maps side by side, each changed tile outlined", ApplyPicture},
};
constexpr OptionShape kMergeOptions[] = {
    {"--picture", "", "PNG", "the merged map, each conflicting tile outlined", ApplyPicture},
};

// The order here is the order of the help listings, and FindCommand takes the first entry with a
// matching name. Operand counts: render 2, thumbnail 2, check 1 or more, dump 1, build 2, diff 2,
// merge 3 or 4.
constexpr CommandShape kCommands[] = {
    {"render", ToolCommand::Render, 2, 2, "MAP PNG", "the editor's picture of the map as a PNG",
     "Saves the editor's picture of the map as a PNG, 256 by 256 pixels, or N\n"
     "times larger. A file that begins as a map file is never replaced by a\n"
     "picture. PNG - writes the picture to standard output (not to a terminal).\n",
     "kubrel-map render first.map first.png --scale 3\n"
     "kubrel-map render first.map - | file -\n",
     kRenderOptions},
    {"thumbnail", ToolCommand::Thumbnail, 2, 2, "MAP PNG",
     "the same picture at a file manager's size",
     "The editor's picture, SIZE pixels square, or the largest multiple of 256\n"
     "within SIZE (16 times 256 at most), for file managers. A file that is not\n"
     "a map writes no PNG. PNG - writes to standard output (not to a terminal).\n",
     "kubrel-map thumbnail -s 128 first.map small.png\n", kThumbnailOptions},
    {"check", ToolCommand::Check, 1, kNoLimit, "MAP...",
     "whether each map is whole and as the editor saves it",
     "Prints one line a map, in the order given: \"MAP: ok\", or what is wrong,\n"
     "one problem after another. With more than one map, a last line on standard\n"
     "error counts those that failed. Status 0 when every map is ok, 1 when one\n"
     "is not, 3 when standard output cannot be written.\n",
     "kubrel-map check levels/*.map\n"
     "find levels -name '*.map' -print0 | xargs -0 -r kubrel-map check -q\n",
     kCheckOptions},
    {"dump", ToolCommand::Dump, 1, 1, "MAP", "the map as text, which build reads back",
     "Prints the cube colours, the start and end and the 16 rows of tiles, one\n"
     "item a line, each colour as its number and name.\n",
     "kubrel-map dump first.map\n"
     "git show HEAD:levels/first.map | kubrel-map dump -\n",
     kDumpOptions},
    {"build",
     ToolCommand::Build,
     2,
     2,
     "TEXT MAP",
     "the map file of a text",
     "Saves the map file of a level's text as dump writes it. Spacing is free;\n"
     "a colour may be given by its number, its name or both (\"Top White\",\n"
     "\"7 White\", \"7\"); blank lines and everything after a # are left out. A\n"
     "file other than a map file is never replaced. TEXT - reads standard input,\n"
     "MAP - writes standard output (not a terminal).\n",
     "kubrel-map dump --blank > level.txt\n"
     "kubrel-map build level.txt level.map\n",
     {}},
    {"diff", ToolCommand::Diff, 2, 2, "MAP MAP", "what changed from the first map to the second",
     "Prints each change from the first map to the second, one line each. Status\n"
     "0 when the maps are the same, 1 when they differ, 2 on any trouble.\n",
     "kubrel-map diff old.map first.map\n"
     "kubrel-map diff --picture change.png old.map first.map\n",
     kDiffOptions},
    {"merge", ToolCommand::Merge, 3, 4, "BASE OURS THEIRS [NAME]",
     "git's merge driver: both sides' changes into OURS",
     "Merges the changes from BASE to OURS and from BASE to THEIRS into OURS, tile\n"
     "by tile, face by face, the start and the end each as one. A change on both\n"
     "sides to different values is a conflict: OURS keeps its value, and one line\n"
     "on standard error names it, after NAME (git's %P) or OURS. An empty BASE is\n"
     "no base. Status 0 merged, 1 with a conflict, 2 on any trouble, with OURS\n"
     "left as it was.\n",
     "git config merge.kubrel-map.driver \"kubrel-map merge %O %A %B %P\"\n"
     "kubrel-map merge --picture clash.png base.map ours.map theirs.map\n",
     kMergeOptions},
};

// The help command: kubrel-map help [COMMAND].
constexpr std::string_view kHelpCommand = "help";

// A global option's names are kept as ready-made text, with --version padded by four spaces so it
// lines up under the long names.
struct GlobalOptionShape {
    std::string_view names;
    std::string_view help;
};

constexpr GlobalOptionShape kGlobalOptions[] = {
    {"-h, --help", "this help; after a command, that command's help"},
    {"    --version", "the program's version"},
    {"--", "ends the options: every argument after it is a file"},
};

// Defaults to the whole program's help; errors found after the command is known pass that
// command's help instead.
CommandLine Failure(std::string error, std::string try_help = "kubrel-map --help") {
    CommandLine line;
    line.error = std::move(error);
    line.try_help = std::move(try_help);
    return line;
}

// A lone "-" is no option, so it reaches files as standard input or output; "--" passes this test
// and is caught separately.
bool IsOption(std::string_view arg) {
    return arg.size() > 1 && arg.front() == '-';
}

// Knows only the table's commands; the help command is checked by name wherever it is allowed.
const CommandShape* FindCommand(std::string_view name) {
    for (const CommandShape& shape : kCommands) {
        if (shape.name == name) {
            return &shape;
        }
    }
    return nullptr;
}

// The edit distance of a and b, a swap of two neighbours counting as one.
std::size_t Distance(std::string_view a, std::string_view b) {
    // Optimal string alignment over a (|a|+1) by (|b|+1) table: d[i][j] is the distance between
    // the first i characters of a and the first j of b, the borders being all deletions or
    // insertions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap of adjacent characters costs one edit, so "chekc" is 1 from "check", not 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// "; did you mean 'NAME'?" for the nearest of the names, when it is near
// enough to be a slip of the keyboard; otherwise empty.
std::string Suggestion(std::string_view typed, const std::vector<std::string_view>& names) {
    std::string_view best;
    std::size_t best_distance = kNoLimit;
    for (const std::string_view name : names) {
        const std::size_t distance = Distance(typed, name);
        // Strict less-than keeps the earliest of equally near names, so list order breaks ties.
        if (distance < best_distance) {
            best = name;
            best_distance = distance;
        }
    }
    // A name is offered only within two edits and when twice the edits are under its length: "dup"
    // is 1 from "dump" (2 < 4) and gets it, while "-x" is 1 from "-s" (2 >= 2) and gets nothing.
    // An empty list leaves best empty.
    if (best.empty() || best_distance > 2 || best_distance * 2 >= best.size()) {
        return {};
    }
    return "; did you mean '" + std::string(best) + "'?";
}

std::vector<std::string_view> CommandNames() {
    // help comes first, so it wins a tie with a table command.
    std::vector<std::string_view> names{kHelpCommand};
    for (const CommandShape& shape : kCommands) {
        names.push_back(shape.name);
    }
    return names;
}

std::vector<std::string_view> OptionNames(const CommandShape& shape) {
    // --help and --version are offered for every command, since GlobalOption accepts them after
    // any command.
    std::vector<std::string_view> names{"--help", "--version"};
    for (const OptionShape& option : shape.options) {
        names.push_back(option.long_name);
        if (!option.short_name.empty()) {
            names.push_back(option.short_name);
        }
    }
    return names;
}

// The command that has an option of this name, for an option given before any
// command.
const CommandShape* OwnerOfOption(std::string_view arg) {
    // Drops "=VALUE" so "--scale=3" given first still names render; an empty short_name never
    // matches, since name begins with '-'.
    const std::string_view name = arg.substr(0, arg.find('='));
    for (const CommandShape& shape : kCommands) {
        for (const OptionShape& option : shape.options) {
            if (name == option.long_name || name == option.short_name) {
                return &shape;
            }
        }
    }
    return nullptr;
}

// The first global option before "--", or nothing.
std::optional<ToolCommand> GlobalOption(std::span<const std::string> args) {
    // Help outranks version: "--version -h" still gives Help, because --version only sets this
    // mark and the scan goes on.
    bool version = false;
    for (const std::string& arg : args) {
        if (arg == kEndOfOptions) {
            break;
        }
        if (arg == "--help" || arg == "-h") {
            return ToolCommand::Help;
        }
        version = version || arg == "--version";
    }
    return version ? std::optional(ToolCommand::Version) : std::nullopt;
}

CommandLine HelpLine(std::string topic) {
    CommandLine line;
    line.command = ToolCommand::Help;
    line.topic = std::move(topic);
    return line;
}

// kubrel-map help [COMMAND].
CommandLine ParseHelp(std::span<const std::string> args) {
    // args[0] is "help" itself, so one argument asks for the whole program's help.
    if (args.size() == 1) {
        return HelpLine({});
    }
    if (args.size() > 2) {
        return Failure("help takes one command at most");
    }
    // "help help" is accepted and, with an empty topic, gives the whole program's help like plain
    // "help".
    if (FindCommand(args[1]) == nullptr && args[1] != kHelpCommand) {
        return Failure("no help on " + QuoteText(args[1]) + ", not a command" +
                       Suggestion(args[1], CommandNames()));
    }
    return HelpLine(args[1] == kHelpCommand ? std::string() : args[1]);
}

// The option of the command that arg names, as "--name", "--name=VALUE" or
// "-s"; `inline_value` is set for the "=" form.
const OptionShape* FindOption(const CommandShape& shape, std::string_view arg,
                              std::optional<std::string_view>& inline_value) {
    // For each option in turn, an exact long or short name is tried before the "=" form; short
    // names take no "=", so "-s=5" is unknown and draws "did you mean '-s'?".
    for (const OptionShape& option : shape.options) {
        if (arg == option.long_name || (!option.short_name.empty() && arg == option.short_name)) {
            return &option;
        }
        // The character after the long name must be '=', so "--scalex" does not match --scale, and
        // "--scale=" gives an empty inline value.
        if (arg.starts_with(option.long_name) && arg.size() > option.long_name.size() &&
            arg[option.long_name.size()] == '=') {
            inline_value = arg.substr(option.long_name.size() + 1);
            return &option;
        }
    }
    return nullptr;
}

std::string TryCommandHelp(const CommandShape& shape) {
    return "kubrel-map " + std::string(shape.name) + " --help";
}

// The message for an option that is missing its value.
std::string MissingValue(const OptionShape& option) {
    return std::string(option.long_name) + " takes a value, " + std::string(option.value);
}

} // namespace

CommandLine ParseCommandLine(std::span<const std::string> args) {
    // Global options outrank every other check, even an unknown command. The topic is kept only
    // when the first argument is a command: "render --help" gives render's help, "--help render"
    // the whole program's.
    if (const auto global = GlobalOption(args)) {
        const bool known = !args.empty() && FindCommand(args.front()) != nullptr;
        CommandLine line = HelpLine(known ? args.front() : std::string());
        line.command = *global;
        return line;
    }
    if (args.empty()) {
        return Failure("no command given");
    }
    if (args.front() == kHelpCommand) {
        return ParseHelp(args);
    }
    const CommandShape* shape = FindCommand(args.front());
    if (shape == nullptr) {
        // An option before any command is pointed at the command that owns it rather than given a
        // spelling suggestion.
        if (IsOption(args.front())) {
            const CommandShape* owner = OwnerOfOption(args.front());
            return Failure(
                "unknown option " + QuoteText(args.front()) +
                (owner ? ", an option of " + std::string(owner->name) + ": it follows the command"
                       : std::string()));
        }
        return Failure("unknown command " + QuoteText(args.front()) +
                       Suggestion(args.front(), CommandNames()));
    }
    CommandLine line;
    line.command = shape->command;
    bool options_ended = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Files and options may mix, so "render a.map --scale 3 b.png" gives files a.map and
        // b.png; after "--" even "-q" is a file.
        if (options_ended || !IsOption(arg)) {
            line.files.emplace_back(arg);
            continue;
        }
        if (arg == kEndOfOptions) {
            options_ended = true;
            continue;
        }
        std::optional<std::string_view> value;
        const OptionShape* option = FindOption(*shape, arg, value);
        if (option == nullptr) {
            return Failure("unknown option " + QuoteText(std::string(arg)) + " for " +
                               std::string(shape->name) +
                               Suggestion(arg.substr(0, arg.find('=')), OptionNames(*shape)),
                           TryCommandHelp(*shape));
        }
        // A flag given as "--quiet=1" is refused here, before apply is reached.
        if (option->value.empty() && value) {
            return Failure(std::string(option->long_name) + " takes no value",
                           TryCommandHelp(*shape));
        }
        if (!option->value.empty() && !value) {
            // With nothing left, scale, size and picture reuse the words they give for a bad
            // value; ApplyPicture always returns a message for empty text, so the * has a value to
            // read.
            if (i + 1 == args.size()) {
                return Failure(option->apply == ApplyScale     ? ScaleError()
                               : option->apply == ApplySize    ? kSizeError
                               : option->apply == ApplyPicture ? *ApplyPicture(line, {})
                                                               : MissingValue(*option),
                               TryCommandHelp(*shape));
            }
            // The next argument is taken whole as the value even if it begins with '-', so
            // "--scale --quiet" hands "--quiet" to ApplyScale, which rejects it.
            value = args[++i];
        }
        if (auto error = option->apply(line, value.value_or(std::string_view()))) {
            return Failure(std::move(*error), TryCommandHelp(*shape));
        }
    }
    // A blank level is made from nothing: dump --blank takes no MAP.
    if (line.blank) {
        // Checked before the count, since dump otherwise needs exactly one MAP; with --blank any
        // file or --textconv is refused.
        if (!line.files.empty() || line.textconv) {
            return Failure("dump --blank takes no MAP and no other option", TryCommandHelp(*shape));
        }
        return line;
    }
    // For example, merge given two files fails with "merge takes BASE OURS THEIRS [NAME]".
    if (line.files.size() < shape->min_files || line.files.size() > shape->max_files) {
        return Failure(std::string(shape->name) + " takes " + std::string(shape->operands),
                       TryCommandHelp(*shape));
    }
    return line;
}

namespace {

// "-s, --size=SIZE", "--scale=N" or "-q, --quiet", as GNU programs list them.
std::string OptionNamesText(const OptionShape& option) {
    // A long option alone stands where the long names of the others do.
    std::string text = "    ";
    // The four spaces are as wide as "-s, ", so a long-only name lines up with the long names of
    // the others.
    if (!option.short_name.empty()) {
        text = std::string(option.short_name) + ", ";
    }
    text += option.long_name;
    if (!option.value.empty()) {
        text += "=" + std::string(option.value);
    }
    return text;
}

// "  NAMES  HELP", the help in a column of its own from `column`, on a line
// of its own when the names are as wide.
void PutEntry(std::string& out, std::string_view names, std::string_view help, std::size_t column) {
    out += "  ";
    out += names;
    // Two for the indent and at least two between columns: at column 22, "thumbnail MAP PNG" (17
    // wide) gets 3 spaces, while "merge BASE OURS THEIRS [NAME]" (29 wide) moves its help to the
    // next line, indented 22.
    if (names.size() + 2 + 2 > column) {
        out += '\n';
        out.append(column, ' ');
    } else {
        out.append(column - 2 - names.size(), ' ');
    }
    out += help;
    out += '\n';
}

void PutExamples(std::string& out, std::string_view examples) {
    while (!examples.empty()) {
        // A last line without a newline is still printed, and a final newline ends the loop
        // without an empty entry.
        const std::size_t end = examples.find('\n');
        out += "  " + std::string(examples.substr(0, end)) + "\n";
        examples.remove_prefix(end == examples.npos ? examples.size() : end + 1);
    }
}

// build has no options, so its synopsis is just "kubrel-map build TEXT MAP".
std::string Synopsis(const CommandShape& shape) {
    std::string text = "kubrel-map " + std::string(shape.name);
    if (!shape.options.empty()) {
        text += " [OPTION]...";
    }
    return text + " " + std::string(shape.operands);
}

constexpr const char* kExitText =
    "Exit status: 0 done (check: every map ok; diff: no change), 1 a file could not\n"
    "be used or a map failed the check (diff: the maps differ; merge: a conflict),\n"
    "2 a usage error (diff, merge: any trouble), 3 standard output could not be\n"
    "written (diff: 2).\n";

} // namespace

std::string UsageText() {
    std::string out = "Usage: kubrel-map COMMAND [OPTION]... FILE...\n"
                      "       kubrel-map help [COMMAND]\n"
                      "\n"
                      "Previews, checks and a text form of Kubrel map files, read and drawn as\n"
                      "the editor does. A file named - is standard input, or standard output\n"
                      "where a file is written.\n"
                      "\n"
                      "Commands:\n";
    for (const CommandShape& shape : kCommands) {
        PutEntry(out, std::string(shape.name) + " " + std::string(shape.operands), shape.summary,
                 22);
    }
    out += "\nOptions (a value follows its option after = or as the next argument):\n";
    for (const GlobalOptionShape& option : kGlobalOptions) {
        PutEntry(out, option.names, option.help, 22);
    }
    // Every command's options are listed here too, each help prefixed by its command's name, in
    // table order.
    for (const CommandShape& shape : kCommands) {
        for (const OptionShape& option : shape.options) {
            PutEntry(out, OptionNamesText(option),
                     std::string(shape.name) + ": " + std::string(option.help), 22);
        }
    }
    out += "\nExamples:\n";
    PutExamples(out, "kubrel-map check levels/*.map\n"
                     "kubrel-map render first.map first.png --scale 3\n"
                     "git show HEAD:levels/first.map | kubrel-map dump -\n"
                     "kubrel-map help check\n");
    out += '\n';
    out += kExitText;
    return out;
}

std::string CommandHelpText(const std::string& command) {
    const CommandShape* shape = FindCommand(command);
    // An empty topic, as HelpLine gives for plain help or a global option before any command, also
    // lands here.
    if (shape == nullptr) {
        return UsageText();
    }
    std::string out = "Usage: " + Synopsis(*shape) + "\n";
    // dump alone has a second form, --blank, which takes no MAP.
    if (shape->command == ToolCommand::Dump) {
        out += "       kubrel-map dump --blank\n";
    }
    out += "\n" + std::string(shape->details);
    out += "\nOptions:\n";
    for (const OptionShape& option : shape->options) {
        PutEntry(out, OptionNamesText(option), option.help, 26);
    }
    // Added to every command's list, so build, with no options of its own, still shows one entry.
    PutEntry(out, "-h, --help", "this help", 26);
    out += "\nExample:\n";
    PutExamples(out, shape->example);
    return out;
}

std::string UsageErrorText(const CommandLine& line) {
    // Joins the error and the help to try from a failed parse into one message of two lines.
    return std::string(kProgramName) + ": " + line.error + "\nTry '" + line.try_help + "'.\n";
}

} // namespace kubrel
