#include "map_tool.h"

#include "command_line.h"
#include "descriptor_output.h"
#include "error_line.h"
#include "json_line.h"
#include "kubrel_config.h"
#include "map_build.h"
#include "map_diff.h"
#include "map_file.h"
#include "map_input.h"
#include "map_merge.h"
#include "map_render.h"
#include "map_report.h"
#include "map_text.h"
#include "map_thumbnail.h"
#include "outlined_picture.h"
#include "picture_file.h"
#include "png_encoder.h"
#include "render_target.h"
#include "save_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kubrel {

namespace {

struct LoadedMap {
    Level level;
    MapContents read; // which file it came from, too
};

// The map in the file ("-": standard input), or nothing after reporting why not.
std::optional<LoadedMap> LoadMap(const std::string& path, std::ostream& err) {
    LoadedMap map{StartupLevel(), {}};
    const Result<MapContents> read = ReadMapInput(path, map.level);
    if (!read.Ok() || !read->Loaded()) {
        ReportError(err, InputName(path), DescribeReadFailure(read));
        return std::nullopt;
    }
    map.read = *read;
    return map;
}

std::optional<Level> LoadLevel(const std::string& path, std::ostream& err) {
    std::optional<LoadedMap> map = LoadMap(path, err);
    return map ? std::optional(map->level) : std::nullopt;
}

int Render(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const auto map = LoadMap(line.files[0], err);
    return map ? SavePicture(RenderLevel(map->level, line.scale), std::array{map->read},
                             line.files[1], out, err)
               : kExitFailed;
}

// A file that is not a map writes no PNG, so a file manager shows its icon.
int Thumbnail(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const auto map = LoadMap(line.files[0], err);
    return map ? SavePicture(RenderThumbnail(map->level, line.size), std::array{map->read},
                             line.files[1], out, err)
               : kExitFailed;
}

// "N of M maps failed", or "all M maps ok".
std::string CheckSummary(std::size_t failed, std::size_t total) {
    if (failed == 0) {
        return "all " + std::to_string(total) + " maps ok";
    }
    return std::to_string(failed) + " of " + std::to_string(total) + " maps failed";
}

int Check(const CommandLine& line, std::ostream& out, std::ostream& err) {
    std::size_t failed = 0;
    for (const std::string& path : line.files) {
        const std::vector<MapProblem> problems = CheckProblems(CheckMapFile(path));
        failed += problems.empty() ? 0U : 1U;
        if (line.json) {
            out << CheckJsonLine(path, problems) << '\n';
        } else if (!line.quiet || !problems.empty()) {
            out << CheckLine(path, problems) << '\n';
        }
    }
    // After the maps' lines, so that in a log where both streams meet it
    // comes last.
    if (!line.quiet && line.files.size() > 1 && out.flush()) {
        err << kProgramName << ": " << CheckSummary(failed, line.files.size()) << '\n';
    }
    return failed == 0 ? kExitOk : kExitFailed;
}

// The size of the file that did not load, for textconv's note: its length
// when it is a regular file, otherwise what was read.
// The length of the file that did not load, for textconv's note: as it was
// opened when it is a regular file, otherwise what was read.
std::string SizeNote(const MapContents& read) {
    if (read.file_size) {
        return std::to_string(*read.file_size) + (*read.file_size == 1 ? " byte" : " bytes");
    }
    return std::to_string(read.bytes_read) +
           (read.bytes_read == MAP_FILE_SIZE ? " bytes or more" : " bytes");
}

// What git shows for a file that is not a whole map, one line.
std::string TextconvNote(const Result<MapContents>& read) {
    if (!read.Ok()) {
        return "not readable: " + read.Error().words;
    }
    if (read->status == MapReadStatus::Incomplete) {
        return "incomplete map: " + std::to_string(read->bytes_read) + " of " +
               std::to_string(MAP_FILE_SIZE) + " bytes";
    }
    return "not a map file: " + SizeNote(*read);
}

int Dump(const CommandLine& line, std::ostream& out, std::ostream& err) {
    if (line.blank) {
        out << BlankLevelText();
        return kExitOk;
    }
    const std::string& path = line.files[0];
    if (line.textconv) {
        Level level = StartupLevel();
        const Result<MapContents> read = ReadMapInput(path, level);
        out << (read.Ok() && read->Loaded() ? DumpLevel(level) : TextconvNote(read) + "\n");
        return kExitOk;
    }
    const auto level = LoadLevel(path, err);
    if (!level) {
        return kExitFailed;
    }
    out << DumpLevel(*level);
    return kExitOk;
}

// As diff(1): 0 the same, 1 they differ, 2 trouble; 3 when a picture that
// could not be saved was changed all the same. With a picture path,
// also saves both maps side by side with their changed tiles outlined.
int Diff(const CommandLine& line, std::ostream& out, std::ostream& err) {
    if (IsStandardStream(line.picture)) {
        // Standard output holds the changes, which a picture would garble.
        ReportError(err, "--picture -", "standard output holds the changes; name a PNG file");
        return kExitDiffTrouble;
    }
    const auto a = LoadMap(line.files[0], err);
    const auto b = a ? LoadMap(line.files[1], err) : std::nullopt;
    if (!b) {
        return kExitDiffTrouble;
    }
    const std::vector<std::string> changes = DiffLevels(a->level, b->level);
    for (const std::string& change : changes) {
        out << change << '\n';
    }
    if (!line.picture.empty()) {
        const int saved = SavePicture(DiffPicture(a->level, b->level), std::array{a->read, b->read},
                                      line.picture, out, err);
        if (saved != kExitOk) {
            return saved == kExitOutputChanged ? saved : kExitDiffTrouble;
        }
    }
    return changes.empty() ? kExitOk : kExitDiffer;
}

int Build(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const std::string& map_path = line.files[1];
    if (!IsStandardStream(map_path)) {
        return BuildMapFile(line.files[0], map_path, err);
    }
    const std::optional<Level> level = ReadLevelText(line.files[0], err);
    if (!level) {
        return kExitFailed;
    }
    const MapRecord record = EncodeRecord(*level);
    return WriteToStandardOutput(record, out, err);
}

// Runs the command the line asks for; returns its exit status.
int RunCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
    switch (line.command) {
    case ToolCommand::Help:
        out << CommandHelpText(line.topic);
        return kExitOk;
    case ToolCommand::Version:
        out << kProgramName << ' ' << KUBREL_VERSION << '\n';
        return kExitOk;
    case ToolCommand::Render:
        return Render(line, out, err);
    case ToolCommand::Check:
        return Check(line, out, err);
    case ToolCommand::Dump:
        return Dump(line, out, err);
    case ToolCommand::Build:
        return Build(line, out, err);
    case ToolCommand::Diff:
        return Diff(line, out, err);
    case ToolCommand::Merge:
        return MergeMapFiles({line.files[0], line.files[1], line.files[2],
                              line.files.size() > 3 ? line.files[3] : "", line.picture},
                             out, err);
    case ToolCommand::Thumbnail:
        return Thumbnail(line, out, err);
    case ToolCommand::UsageError:
        break;
    }
    err << UsageErrorText(line);
    return kExitUsage;
}

// Why the standard output could not be written: the system's words when the
// stream knows them.
std::string OutputFailure(const std::ostream& out) {
    const auto* buffer = dynamic_cast<const DescriptorOutputBuffer*>(out.rdbuf());
    if (buffer != nullptr && buffer->Error() != 0) {
        return std::string("cannot be written: ") + std::strerror(buffer->Error());
    }
    return "cannot be written";
}

} // namespace

int RunMapTool(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    const CommandLine line = ParseCommandLine(args);
    const int status = RunCommand(line, out, err);
    out.flush();
    if (!out) {
        ReportError(err, "standard output", OutputFailure(out));
        return line.command == ToolCommand::Diff ? kExitDiffTrouble : kExitOutputChanged;
    }
    return status;
}

} // namespace kubrel
