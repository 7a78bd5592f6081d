/*
 * Treats "-" as standard input and gives paths the names that messages use. ReadMapInput routes a
 * read either through ReadStandardInput, which reads descriptor 0 via ReadMapFrom, or through
 * ReadMapFile for a named path. When a named read fails and the path reaches a descriptor through
 * the kernel, it adds a hint to use "-".
 */
#include "map_input.h"

#include "system_calls.h"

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
    struct stat status {};
    // If fstat fails, the status is zeroed so ReadMapFrom gets empty metadata instead of whatever
    // fstat left half-filled.
    if (Sys().fstat(STDIN_FILENO, &status) != 0) {
        status = {};
    }
    return ReadMapFrom(STDIN_FILENO, status, level);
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
    // A path counts as named if it equals a standard-stream path exactly or starts with a
    // descriptor folder: "/dev/stdin" and "/proc/self/fd/0" both match, "/dev/stdinx" does not.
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
        // The hint is added only to a failure's words; a successful read is returned untouched,
        // whatever path it came through.
        error.words += DescriptorPathHint(path, false);
        return error;
    }
    return read;
}

} // namespace kubrel
