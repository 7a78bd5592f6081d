#include "map_build.h"

#include "map_file.h"
#include "map_text.h"
#include "map_tool.h"
#include "quoted_name.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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
    TextInput input;
    std::array<char, 4096> buffer{};
    while (input.text.size() <= kMaxTextSize) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            input.failure = std::string("cannot be read: ") + std::strerror(errno);
            return input;
        }
        if (got == 0) {
            return input;
        }
        input.text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    input.failure =
        "longer than a level's text can be (" + std::to_string(kMaxTextSize) + " bytes at most)";
    return input;
}

TextInput ReadTextInput(const std::string& path) {
    if (path == "-") {
        return ReadAll(STDIN_FILENO);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {{}, std::string("cannot be read: ") + std::strerror(errno)};
    }
    TextInput input = ReadAll(fd);
    ::close(fd);
    return input;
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

void Report(std::ostream& err, const std::string& file, const std::string& reason) {
    err << "kubrel-map: " << QuoteFileName(file) << ": " << reason << '\n';
}

} // namespace

int BuildMapFile(const std::string& textPath, const std::string& mapPath, std::ostream& err) {
    const std::string textName = textPath == "-" ? kStandardInputName : textPath;
    const TextInput input = ReadTextInput(textPath);
    if (!input.failure.empty()) {
        Report(err, textName, input.failure);
        return kExitFailed;
    }
    const LevelTextResult parsed = ParseLevelText(input.text);
    if (!parsed.ok) {
        err << QuoteFileName(textName) << ':' << parsed.line << ": " << parsed.expected << '\n';
        return kExitFailed;
    }
    if (const auto reason = ReasonToKeep(mapPath)) {
        Report(err, mapPath, *reason);
        return kExitFailed;
    }
    const MapWriteResult written = WriteMapFile(mapPath, parsed.level);
    if (!written) {
        Report(err, mapPath, "cannot be written: " + written.reason);
        return kExitFailed;
    }
    return kExitOk;
}
