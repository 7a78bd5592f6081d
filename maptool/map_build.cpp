#include "map_build.h"

#include "error_line.h"
#include "exit_status.h"
#include "file_descriptor.h"
#include "map_file.h"
#include "map_input.h"
#include "map_text.h"
#include "quoted_name.h"
#include "read_write.h"
#include "regular_file.h"

#include <array>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kubrel {

namespace {

// Far more than the longest text of a level (about 1.2 kB as dumped), so that
// anything longer is refused before it fills the memory.
constexpr std::size_t kMaxTextSize = 64 * 1024;

// Reads from fd up to its end, or to just past kMaxTextSize: a text longer
// than that is cut there, one byte past it.
Result<std::string> ReadAll(int fd) {
    std::vector<std::uint8_t> buffer(kMaxTextSize + 1);
    const Result<std::size_t> got = ReadUpTo(fd, buffer);
    if (!got.Ok()) {
        return got.Error();
    }
    return std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(*got));
}

// Reads the text from standard input for "-", otherwise from the regular file
// at path, opened as map files are (OpenRegularFile): the open never waits, so
// a file another process holds a lease on is refused at once, and a FIFO or
// device is refused without a byte read.
Result<std::string> ReadTextInput(const std::string& path) {
    if (path == "-") {
        return ReadAll(STDIN_FILENO);
    }
    const Result<OpenedFile> opened = OpenRegularFile(path, O_RDONLY);
    if (!opened.Ok()) {
        FileError error = opened.Error();
        error.words += DescriptorPathHint(path, false);
        return error;
    }
    return ReadAll(opened->file.Get());
}

// The refusal of the file open at fd, which must not be replaced by a map, or
// no failure when it may: it is empty, or it begins with the magic, whole or
// cut short.
FileError ReasonToKeep(int fd, const struct stat& status) {
    if (status.st_size == 0) {
        return {};
    }
    std::array<std::uint8_t, MAP_MAGIC.size()> head{};
    const Result<std::size_t> got = ReadUpToAt(fd, head, 0);
    if (!got.Ok()) {
        return CheckRefusal("cannot be read: " + got.Error().words +
                            "; build replaces only map files");
    }
    if (*got == head.size() && head == MAP_MAGIC) {
        return {};
    }
    return CheckRefusal("not a map file; build replaces only map files");
}

} // namespace

std::optional<Level> ReadLevelText(const std::string& text_path, std::ostream& err) {
    const std::string text_name = text_path == "-" ? kStandardInputName : text_path;
    const Result<std::string> input = ReadTextInput(text_path);
    if (!input.Ok()) {
        ReportError(err, text_name, "cannot be read: " + input.Error().words);
        return std::nullopt;
    }
    if (input->size() > kMaxTextSize) {
        ReportError(err, text_name,
                    "longer than a level's text can be (" + std::to_string(kMaxTextSize) +
                        " bytes at most)");
        return std::nullopt;
    }
    Level level = StartupLevel();
    if (const std::optional<TextFault> fault = ParseLevelText(*input, level)) {
        err << QuoteFileName(text_name) << ':' << fault->line << ": " << fault->expected << '\n';
        return std::nullopt;
    }
    return level;
}

int BuildMapFile(const std::string& text_path, const std::string& map_path, std::ostream& err) {
    const std::optional<Level> level = ReadLevelText(text_path, err);
    if (!level) {
        return kExitFailed;
    }
    // Checked on the very file the save replaces, open for reading and writing.
    SaveOptions options;
    options.check = [](int fd, const struct stat& status) { return ReasonToKeep(fd, status); };
    const FileError error = WriteMapFile(map_path, *level, options);
    if (error.kind == FailureKind::RefusedByCheck) {
        ReportError(err, map_path, error.words);
        return kExitFailed;
    }
    if (error.Failed()) {
        ReportError(err, map_path,
                    "cannot be written: " + FailureText(error) +
                        DescriptorPathHint(map_path, true));
        return FailedWriteStatus(error);
    }
    return kExitOk;
}

} // namespace kubrel
