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
#include <cerrno>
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

struct TextInput {
    std::string text;
    std::string failure; // empty when the whole text was read
};

// Reads from fd up to its end, or to just past kMaxTextSize.
TextInput ReadAll(int fd) {
    std::vector<std::uint8_t> buffer(kMaxTextSize + 1);
    const Result<std::size_t> got = ReadUpTo(fd, buffer);
    if (!got.Ok()) {
        return {{}, "cannot be read: " + got.Error().words};
    }
    if (*got > kMaxTextSize) {
        return {{},
                "longer than a level's text can be (" + std::to_string(kMaxTextSize) +
                    " bytes at most)"};
    }
    return {std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(*got)), {}};
}

// Reads the text from standard input for "-", otherwise from the regular file
// at path, opened as map files are (OpenRegularFile): the open never waits, so
// a file another process holds a lease on is refused at once, and a FIFO or
// device is refused without a byte read.
TextInput ReadTextInput(const std::string& path) {
    if (path == "-") {
        return ReadAll(STDIN_FILENO);
    }
    const Result<OpenedFile> opened = OpenRegularFile(path, O_RDONLY);
    if (!opened.Ok()) {
        return {{}, "cannot be read: " + opened.Error().words + DescriptorPathHint(path, false)};
    }
    return ReadAll(opened->file.Get());
}

// Why the file open at fd must not be replaced by a map, or nothing when it
// may: it is empty, or it begins with the magic, whole or cut short.
std::optional<std::string> ReasonToKeep(int fd, const struct stat& status) {
    if (status.st_size == 0) {
        return std::nullopt;
    }
    std::array<std::uint8_t, MAP_MAGIC.size()> head{};
    const Result<std::size_t> got = ReadUpToAt(fd, head, 0);
    if (!got.Ok()) {
        return "cannot be read: " + got.Error().words + "; build replaces only map files";
    }
    if (*got == head.size() && head == MAP_MAGIC) {
        return std::nullopt;
    }
    return "not a map file; build replaces only map files";
}

} // namespace

std::optional<Level> ReadLevelText(const std::string& text_path, std::ostream& err) {
    const std::string text_name = text_path == "-" ? kStandardInputName : text_path;
    const TextInput input = ReadTextInput(text_path);
    if (!input.failure.empty()) {
        ReportError(err, text_name, input.failure);
        return std::nullopt;
    }
    const LevelTextResult parsed = ParseLevelText(input.text);
    if (!parsed.ok) {
        err << QuoteFileName(text_name) << ':' << parsed.line << ": " << parsed.expected << '\n';
        return std::nullopt;
    }
    return parsed.level;
}

int BuildMapFile(const std::string& text_path, const std::string& map_path, std::ostream& err) {
    const std::optional<Level> level = ReadLevelText(text_path, err);
    if (!level) {
        return kExitFailed;
    }
    // Checked on the very file the save replaces, open for reading and writing.
    std::optional<std::string> reason;
    SaveOptions options;
    options.check = [&reason](int fd, const struct stat& status) {
        reason = ReasonToKeep(fd, status);
        return reason ? std::optional(FileError{EEXIST, *reason}) : std::nullopt;
    };
    const MapWriteResult written = WriteMapFile(map_path, *level, options);
    if (reason) {
        ReportError(err, map_path, *reason);
        return kExitFailed;
    }
    if (!written) {
        ReportError(err, map_path,
                    "cannot be written: " + written.reason + DescriptorPathHint(map_path, true));
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace kubrel
