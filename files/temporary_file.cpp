#include "temporary_file.h"

#include "file_path.h"
#include "system_calls.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <random>

namespace kubrel {

namespace {

constexpr int kMaxNameTries = 100;

std::string RandomSuffix() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<unsigned> digit(0, 35);
    std::string suffix(8, '0');
    for (auto& c : suffix) {
        const auto d = digit(generator);
        c = static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10));
    }
    return suffix;
}

} // namespace

Result<TemporaryFile> CreateTemporaryBeside(const std::string& target) {
    // The name holds as much of the target's as fits, so any name that the
    // target itself may have leaves room for the temporary one.
    constexpr std::size_t kDecoration = std::char_traits<char>::length("..12345678.tmp");
    const std::string base = BaseNameOf(target).substr(0, NAME_MAX - kDecoration);
    const std::string stem = DirectoryOf(target) + "/." + base + ".";
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
        std::string name = stem + RandomSuffix() + ".tmp";
        const int fd =
            Sys().openat(AT_FDCWD, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return TemporaryFile{std::move(name), FileDescriptor(fd)};
        }
        if (errno != EEXIST) {
            return ErrorFromErrno();
        }
    }
    return ErrorFromCode(EEXIST);
}

} // namespace kubrel
