#include "command_line.h"

#include "quoted_name.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

namespace kubrel {

namespace {

constexpr std::string_view kScaleOption = "--scale";
constexpr std::string_view kSizeOption = "--size";
constexpr std::string_view kShortSizeOption = "-s";
constexpr std::string_view kPictureOption = "--picture";
constexpr std::string_view kEndOfOptions = "--";
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

struct CommandShape {
    std::string_view name;
    ToolCommand command;
    std::size_t min_files;
    std::size_t max_files;
    std::string_view operands; // for the message when the count is wrong
};

constexpr CommandShape kCommands[] = {
    {"render", ToolCommand::Render, 2, 2, "MAP PNG"},
    {"check", ToolCommand::Check, 1, kNoLimit, "MAP..."},
    {"dump", ToolCommand::Dump, 1, 1, "MAP"},
    {"build", ToolCommand::Build, 2, 2, "TEXT MAP"},
    {"diff", ToolCommand::Diff, 2, 2, "MAP MAP"},
    {"thumbnail", ToolCommand::Thumbnail, 2, 2, "MAP PNG"},
    {"merge", ToolCommand::Merge, 3, 4, "BASE OURS THEIRS [NAME]"},
};

CommandLine Failure(std::string error) {
    CommandLine line;
    line.error = std::move(error);
    return line;
}

std::optional<int> ParseScale(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < kMinScale ||
        value > kMaxScale) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> ParseSize(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1) {
        return std::nullopt;
    }
    return value;
}

const std::string kSizeError = "-s takes a whole number of pixels, 1 or more";

// Why text is no size: too large for a whole number of digits beyond the
// largest int, otherwise not a whole number of 1 or more.
std::string SizeError(std::string_view text) {
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == text.npos;
    if (digits && text.find_first_not_of('0') != text.npos) {
        return "-s " + std::string(text) +
               " is too large: " + std::to_string(std::numeric_limits<int>::max()) +
               " pixels at most";
    }
    return kSizeError + ", not " + QuoteText(std::string(text));
}

bool IsOption(std::string_view arg) {
    return arg.size() > 1 && arg.front() == '-';
}

// The first global option before "--", or nothing.
std::optional<ToolCommand> GlobalOption(std::span<const std::string> args) {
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

const CommandShape* FindCommand(std::string_view name) {
    for (const CommandShape& shape : kCommands) {
        if (shape.name == name) {
            return &shape;
        }
    }
    return nullptr;
}

bool TakesPicture(ToolCommand command) {
    return command == ToolCommand::Diff || command == ToolCommand::Merge;
}

std::string ScaleError() {
    return "--scale takes a whole number from " + std::to_string(kMinScale) + " to " +
           std::to_string(kMaxScale);
}

} // namespace

CommandLine ParseCommandLine(std::span<const std::string> args) {
    if (const auto global = GlobalOption(args)) {
        CommandLine line;
        line.command = *global;
        return line;
    }
    if (args.empty()) {
        return Failure("no command given");
    }
    const CommandShape* shape = FindCommand(args.front());
    if (shape == nullptr) {
        return Failure("unknown command " + QuoteText(args.front()));
    }
    CommandLine line;
    line.command = shape->command;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || !IsOption(arg)) {
            line.files.emplace_back(arg);
        } else if (arg == kEndOfOptions) {
            optionsEnded = true;
        } else if (shape->command == ToolCommand::Render && arg == kScaleOption) {
            if (i + 1 == args.size()) {
                return Failure(ScaleError());
            }
            const auto scale = ParseScale(args[++i]);
            if (!scale) {
                return Failure(ScaleError() + ", not " + QuoteText(args[i]));
            }
            line.scale = *scale;
        } else if (shape->command == ToolCommand::Render && arg.starts_with("--scale=")) {
            const auto value = arg.substr(kScaleOption.size() + 1);
            const auto scale = ParseScale(value);
            if (!scale) {
                return Failure(ScaleError() + ", not " + QuoteText(std::string(value)));
            }
            line.scale = *scale;
        } else if (shape->command == ToolCommand::Thumbnail &&
                   (arg == kShortSizeOption || arg == kSizeOption)) {
            if (i + 1 == args.size()) {
                return Failure(kSizeError);
            }
            const auto size = ParseSize(args[++i]);
            if (!size) {
                return Failure(SizeError(args[i]));
            }
            line.size = *size;
        } else if (shape->command == ToolCommand::Thumbnail && arg.starts_with("--size=")) {
            const auto value = arg.substr(kSizeOption.size() + 1);
            const auto size = ParseSize(value);
            if (!size) {
                return Failure(SizeError(value));
            }
            line.size = *size;
        } else if (TakesPicture(shape->command) && arg == kPictureOption) {
            if (i + 1 == args.size() || args[i + 1].empty()) {
                return Failure("--picture takes the PNG file to write");
            }
            line.picture = args[++i];
        } else if (TakesPicture(shape->command) && arg.starts_with("--picture=")) {
            line.picture = arg.substr(kPictureOption.size() + 1);
            if (line.picture.empty()) {
                return Failure("--picture takes the PNG file to write");
            }
        } else {
            return Failure("unknown option " + QuoteText(std::string(arg)) + " for " +
                           std::string(shape->name));
        }
    }
    if (line.files.size() < shape->min_files || line.files.size() > shape->max_files) {
        return Failure(std::string(shape->name) + " takes " + std::string(shape->operands));
    }
    return line;
}

std::string UsageText() {
    return "Usage: kubrel-map render MAP PNG [--scale N]\n"
           "       kubrel-map thumbnail [-s SIZE] MAP PNG\n"
           "       kubrel-map check MAP...\n"
           "       kubrel-map dump MAP\n"
           "       kubrel-map build TEXT MAP\n"
           "       kubrel-map diff [--picture PNG] MAP MAP\n"
           "       kubrel-map merge [--picture PNG] BASE OURS THEIRS [NAME]\n"
           "       kubrel-map --help | --version\n"
           "\n"
           "Previews, checks and a text form of Kubrel map files, read and drawn as the\n"
           "editor does.\n"
           "\n"
           "  render MAP PNG     save the editor's picture of the map as a PNG, 256 by 256\n"
           "                     pixels, or N times larger with --scale N (1 to 16)\n"
           "  thumbnail MAP PNG  the same picture, SIZE pixels square or the largest\n"
           "                     multiple of 256 within SIZE (default 256), for file managers\n"
           "  check MAP...       one line per file: ok, or what is wrong with it\n"
           "  dump MAP           the cube colours, start, end and tiles as text\n"
           "  build TEXT MAP     the map file of a dump's text (TEXT - reads standard input)\n"
           "  diff MAP MAP       what changed from the first map to the second, one line each\n"
           "                     (--picture PNG: both maps side by side, changes outlined)\n"
           "  merge BASE OURS THEIRS [NAME]\n"
           "                     git's merge driver: both sides' changes into OURS, tile by\n"
           "                     tile, one line per conflict (--picture PNG: the result,\n"
           "                     conflicting tiles outlined)\n"
           "\n"
           "Exit status: 0 done (check: every file ok; diff: no change), 1 a file could not\n"
           "be used or failed the check (diff: the maps differ; merge: a conflict), 2 a\n"
           "usage error (diff, merge: any trouble).\n";
}

} // namespace kubrel
