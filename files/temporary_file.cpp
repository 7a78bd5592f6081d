#include "temporary_file.h"

#include "located_file.h"
#include "system_calls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>

namespace kubrel {

namespace {

constexpr int kMaxNameTries = 100;
constexpr std::size_t kSuffixLength = 8;
constexpr std::string_view kEnding = ".tmp";

std::string RandomSuffix() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<unsigned> digit(0, 35);
    std::string suffix(kSuffixLength, '0');
    for (auto& c : suffix) {
        const auto d = digit(generator);
        c = static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10));
    }
    return suffix;
}

// "." + as much of target as fits + ".": what every temporary name of target
// begins with.
std::string StemOf(const std::string& target) {
    constexpr std::size_t kDecoration = 2 + kSuffixLength + kEnding.size();
    return "." + target.substr(0, NAME_MAX - kDecoration) + ".";
}

// The path through which the kernel reaches an open file, also an unnamed one.
std::string ProcPathOf(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// An unnamed file in folder, or nothing with errno set. It is given up (EOPNOTSUPP)
// where /proc cannot reach it, since only through /proc can an unprivileged
// process give it a name.
FileDescriptor CreateUnnamed(int folder, mode_t mode) {
    FileDescriptor file(Sys().openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (!file.Valid()) {
        return file;
    }
    struct stat own {};
    if (Sys().fstat(file.Get(), &own) != 0) {
        return {};
    }
    struct stat through_proc {};
    if (Sys().fstatat(AT_FDCWD, ProcPathOf(file.Get()).c_str(), &through_proc, 0) != 0 ||
        !SameFile(own, through_proc)) {
        errno = EOPNOTSUPP;
        return {};
    }
    return file;
}

// Whether the file system has no unnamed files, so a named one is needed.
bool NoUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

} // namespace

std::string TemporaryNameOf(const std::string& target) {
    return StemOf(target) + RandomSuffix() + std::string(kEnding);
}

bool IsTemporaryNameOf(const std::string& name, const std::string& target) {
    const std::string stem = StemOf(target);
    if (name.size() != stem.size() + kSuffixLength + kEnding.size() || !name.starts_with(stem) ||
        !name.ends_with(kEnding)) {
        return false;
    }
    const std::string_view suffix = std::string_view(name).substr(stem.size(), kSuffixLength);
    return std::all_of(suffix.begin(), suffix.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

TemporaryFile::TemporaryFile(int folder, FileDescriptor file, std::string name)
    : folder_(folder), file_(std::move(file)), name_(std::move(name)) {}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : folder_(other.folder_), file_(std::move(other.file_)), name_(std::move(other.name_)),
      published_(other.published_) {
    other.name_.clear();
}

TemporaryFile::~TemporaryFile() {
    if (!name_.empty() && !published_) {
        Sys().unlinkat(folder_, name_.c_str(), 0);
    }
}

Result<TemporaryFile> TemporaryFile::Create(int folder, const std::string& target, mode_t mode) {
    FileDescriptor unnamed = CreateUnnamed(folder, mode);
    if (unnamed.Valid()) {
        if (Sys().flock(unnamed.Get(), LOCK_EX) != 0) {
            return ErrorFromErrno();
        }
        return TemporaryFile(folder, std::move(unnamed), {});
    }
    if (!NoUnnamedFiles(errno)) {
        return ErrorFromErrno();
    }
    constexpr int kFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
        std::string name = TemporaryNameOf(target);
        FileDescriptor file(Sys().openat(folder, name.c_str(), kFlags, mode));
        if (!file.Valid() && errno == EEXIST) {
            continue;
        }
        if (!file.Valid()) {
            return ErrorFromErrno();
        }
        TemporaryFile temporary(folder, std::move(file), std::move(name));
        if (Sys().flock(temporary.Fd(), LOCK_EX) != 0) {
            return ErrorFromErrno();
        }
        // Until the lock was taken another save could take the file for a
        // dead save's leftover and remove it: then take another name.
        struct stat own {};
        struct stat named {};
        if (Sys().fstat(temporary.Fd(), &own) != 0) {
            return ErrorFromErrno();
        }
        if (Sys().fstatat(folder, temporary.name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                return ErrorFromErrno();
            }
            named = {};
        }
        if (!SameFile(own, named)) {
            temporary.name_.clear();
            continue;
        }
        return temporary;
    }
    return ErrorFromCode(EEXIST);
}

FileError TemporaryFile::LinkUnder(const std::string& name) {
    const std::string source = ProcPathOf(file_.Get());
    if (Sys().linkat(AT_FDCWD, source.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        return ErrorFromErrno();
    }
    return {};
}

FileError TemporaryFile::Publish(const std::string& target, bool replace) {
    if (name_.empty() && !replace) {
        FileError error = LinkUnder(target);
        published_ = !error.Failed();
        return error;
    }
    for (int attempt = 0; name_.empty() && attempt < kMaxNameTries; ++attempt) {
        std::string name = TemporaryNameOf(target);
        if (FileError error = LinkUnder(name); error.code != EEXIST) {
            if (error.Failed()) {
                return error;
            }
            name_ = std::move(name);
        }
    }
    if (name_.empty()) {
        return ErrorFromCode(EEXIST);
    }
    unsigned flags = replace ? 0 : RENAME_NOREPLACE;
    int result = Sys().renameat2(folder_, name_.c_str(), folder_, target.c_str(), flags);
    if (result != 0 && errno == EINVAL && flags != 0) {
        // A file system without RENAME_NOREPLACE: a link fails where a name is taken.
        result = Sys().linkat(folder_, name_.c_str(), folder_, target.c_str(), 0);
        if (result == 0) {
            Sys().unlinkat(folder_, name_.c_str(), 0);
        }
    }
    if (result != 0) {
        return ErrorFromErrno();
    }
    published_ = true;
    return {};
}

} // namespace kubrel
