#include "map_tool.h"

#include "command_line.h"
#include "error_line.h"
#include "kubrel_config.h"
#include "map_build.h"
#include "map_diff.h"
#include "map_file.h"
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
#include <optional>
#include <sys/stat.h>

namespace kubrel {

namespace {

struct LoadedMap {
    Level level;
    MapReadResult read; // which file it came from, too
};

// The map in the file, or nothing after reporting why not.
std::optional<LoadedMap> LoadMap(const std::string& path, std::ostream& err) {
    LoadedMap map{StartupLevel(), {}};
    map.read = ReadMapFile(path, map.level);
    if (!map.read.Loaded()) {
        ReportError(err, path, DescribeReadFailure(map.read));
        return std::nullopt;
    }
    return map;
}

std::optional<Level> LoadLevel(const std::string& path, std::ostream& err) {
    std::optional<LoadedMap> map = LoadMap(path, err);
    return map ? std::optional(map->level) : std::nullopt;
}

// Saves the picture of the map as a PNG file at pngPath, as the editor saves a
// map, unless the file there is that map or any other (RefuseRenderTarget),
// checked on the very file the save would replace. An empty file already at
// the path is filled rather than replaced, for the thumbnail services that
// read the output file they made through their own descriptor.
int WritePng(const kubrel::RgbImage& image, const MapReadResult& map, const std::string& pngPath,
             std::ostream& err) {
    const kubrel::PngResult png = kubrel::EncodePng(image);
    if (!png.ok) {
        ReportError(err, pngPath, "cannot be encoded: " + png.reason);
        return kExitFailed;
    }
    std::optional<std::string> refusal;
    kubrel::SaveOptions options;
    options.fill_empty_in_place = true;
    options.check = [&](int fd, const struct stat& status) {
        refusal = RefuseRenderTarget(map, fd, status);
        return refusal ? std::optional(kubrel::FileError{EEXIST, *refusal}) : std::nullopt;
    };
    const kubrel::FileError error = kubrel::SaveFile(pngPath, png.bytes, options);
    if (refusal) {
        ReportError(err, pngPath, *refusal);
        return kExitFailed;
    }
    if (error.Failed()) {
        ReportError(err, pngPath, "cannot be written: " + error.words);
        return kExitFailed;
    }
    return kExitOk;
}

int Render(const std::string& mapPath, const std::string& pngPath, int scale, std::ostream& err) {
    const auto map = LoadMap(mapPath, err);
    return map ? WritePng(RenderLevel(map->level, scale), map->read, pngPath, err) : kExitFailed;
}

// A file that is not a map writes no PNG, so a file manager shows its icon.
int Thumbnail(const std::string& mapPath, const std::string& pngPath, int size, std::ostream& err) {
    const auto map = LoadMap(mapPath, err);
    return map ? WritePng(RenderThumbnail(map->level, size), map->read, pngPath, err) : kExitFailed;
}

int Check(const std::vector<std::string>& paths, std::ostream& out) {
    bool allPassed = true;
    for (const std::string& path : paths) {
        const CheckOutcome outcome = CheckMapFile(path);
        out << outcome.line << '\n';
        allPassed = allPassed && outcome.passed;
    }
    return allPassed ? kExitOk : kExitFailed;
}

int Dump(const std::string& path, std::ostream& out, std::ostream& err) {
    const auto level = LoadLevel(path, err);
    if (!level) {
        return kExitFailed;
    }
    out << DumpLevel(*level);
    return kExitOk;
}

// As diff(1): 0 the same, 1 they differ, 2 trouble. With a picture path,
// also saves both maps side by side with their changed tiles outlined.
int Diff(const std::string& before, const std::string& after, const std::string& picture,
         std::ostream& out, std::ostream& err) {
    const auto a = LoadMap(before, err);
    const auto b = a ? LoadMap(after, err) : std::nullopt;
    if (!b) {
        return kExitDiffTrouble;
    }
    const std::vector<std::string> changes = DiffLevels(a->level, b->level);
    for (const std::string& change : changes) {
        out << change << '\n';
    }
    if (!picture.empty() &&
        !SavePicture(DiffPicture(a->level, b->level), std::array{a->read, b->read}, picture, err)) {
        return kExitDiffTrouble;
    }
    return changes.empty() ? kExitOk : kExitDiffer;
}

// Runs the command the line asks for; returns its exit status.
int RunCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
    switch (line.command) {
    case ToolCommand::Help:
        out << UsageText();
        return kExitOk;
    case ToolCommand::Version:
        out << kProgramName << ' ' << KUBREL_VERSION << '\n';
        return kExitOk;
    case ToolCommand::Render:
        return Render(line.files[0], line.files[1], line.scale, err);
    case ToolCommand::Check:
        return Check(line.files, out);
    case ToolCommand::Dump:
        return Dump(line.files[0], out, err);
    case ToolCommand::Build:
        return BuildMapFile(line.files[0], line.files[1], err);
    case ToolCommand::Diff:
        return Diff(line.files[0], line.files[1], line.picture, out, err);
    case ToolCommand::Merge:
        return MergeMapFiles({line.files[0], line.files[1], line.files[2],
                              line.files.size() > 3 ? line.files[3] : "", line.picture},
                             err);
    case ToolCommand::Thumbnail:
        return Thumbnail(line.files[0], line.files[1], line.size, err);
    case ToolCommand::UsageError:
        break;
    }
    err << kProgramName << ": " << line.error << '\n' << UsageText();
    return kExitUsage;
}

// The exit status when the results could not all be written: a failure of the
// command's own kind, never success, and for diff never "they differ".
int OutputFailureStatus(ToolCommand command, int status) {
    if (command == ToolCommand::Diff) {
        return kExitDiffTrouble;
    }
    return status == kExitOk ? kExitFailed : status;
}

} // namespace

int RunMapTool(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    const CommandLine line = ParseCommandLine(args);
    const int status = RunCommand(line, out, err);
    out.flush();
    if (!out) {
        ReportError(err, "standard output", "cannot be written");
        return OutputFailureStatus(line.command, status);
    }
    return status;
}

} // namespace kubrel
