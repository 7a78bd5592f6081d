#include "map_input.h"

#include "read_write.h"

#include <array>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kubrel {

namespace {

constexpr std::string_view kDescriptorFolders[] = {"/dev/fd/", "/proc/self/fd/",
                                                   "/proc/thread-self/fd/"};
constexpr std::string_view kStandardStreamPaths[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};

Result<MapContents> ReadStandardInput(Level& level) {
    MapContents contents;
    struct stat status {};
    if (::fstat(STDIN_FILENO, &status) == 0) {
        contents.device = status.st_dev;
        contents.inode = status.st_ino;
    }
    MapRecord buffer{};
    const Result<std::size_t> got = ReadUpTo(STDIN_FILENO, buffer);
    if (!got.Ok()) {
        return got.Error();
    }
    contents.status = DecodeRecord(std::span(buffer).first(*got), level);
    contents.bytes_read = *got;
    return contents;
}

} // namespace

bool IsStandardStream(const std::string& path) {
    return path == "-";
}

std::string InputName(const std::string& path) {
    return IsStandardStream(path) ? "standard input" : path;
}

std::string OutputName(const std::string& path) {
    return IsStandardStream(path) ? "standard output" : path;
}

std::string DescriptorPathHint(const std::string& path, bool output) {
    bool named = false;
    for (const std::string_view stream : kStandardStreamPaths) {
        named = named || path == stream;
    }
    for (const std::string_view folder : kDescriptorFolders) {
        named = named || path.starts_with(folder);
    }
    if (!named) {
        return {};
    }
    return output ? "; use - for standard output" : "; use - for standard input";
}

Result<MapContents> ReadMapInput(const std::string& path, Level& level) {
    if (IsStandardStream(path)) {
        return ReadStandardInput(level);
    }
    Result<MapContents> read = ReadMapFile(path, level);
    if (!read.Ok()) {
        FileError error = read.Error();
        error.words += DescriptorPathHint(path, false);
        return error;
    }
    return read;
}

} // namespace kubrel
