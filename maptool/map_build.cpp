#include "map_build.h"

#include "error_line.h"
#include "file_descriptor.h"
#include "map_file.h"
#include "map_text.h"
#include "map_tool.h"
#include "quoted_name.h"
#include "read_write.h"
#include "regular_file.h"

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
    const kubrel::Result<std::size_t> got = kubrel::ReadUpTo(fd, buffer);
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
    const kubrel::Result<kubrel::OpenedFile> opened = kubrel::OpenRegularFile(path, O_RDONLY);
    if (!opened.Ok()) {
        return {{}, "cannot be read: " + opened.Error().words};
    }
    return ReadAll(opened->file.Get());
}

// Why the file at path must not be replaced by a map, or nothing when it may:
// there is no file yet (or the save will find out why not), it is empty, or it
// begins with the magic, whole or cut short.
std::optional<std::string> ReasonToKeep(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || (S_ISREG(status.st_mode) && status.st_size == 0)) {
        return std::nullopt;
    }
    Level scratch;
    const MapReadResult existing = ReadMapFile(path, scratch);
    switch (existing.status) {
    case MapReadStatus::Loaded:
    case MapReadStatus::Incomplete:
        return std::nullopt;
    case MapReadStatus::NotMapFile:
        return "not a map file; build replaces only map files";
    case MapReadStatus::CannotRead:
        break;
    }
    return "cannot be read: " + existing.reason + "; build replaces only map files";
}

} // namespace

int BuildMapFile(const std::string& textPath, const std::string& mapPath, std::ostream& err) {
    const std::string textName = textPath == "-" ? kStandardInputName : textPath;
    const TextInput input = ReadTextInput(textPath);
    if (!input.failure.empty()) {
        ReportError(err, textName, input.failure);
        return kExitFailed;
    }
    const LevelTextResult parsed = ParseLevelText(input.text);
    if (!parsed.ok) {
        err << QuoteFileName(textName) << ':' << parsed.line << ": " << parsed.expected << '\n';
        return kExitFailed;
    }
    if (const auto reason = ReasonToKeep(mapPath)) {
        ReportError(err, mapPath, *reason);
        return kExitFailed;
    }
    const MapWriteResult written = WriteMapFile(mapPath, parsed.level);
    if (!written) {
        ReportError(err, mapPath, "cannot be written: " + written.reason);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace kubrel
