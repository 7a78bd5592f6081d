#include "temporary_file.h"

#include "leftovers.h"
#include "located_file.h"
#include "system_calls.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace kubrel {

namespace {

constexpr std::string_view kEnding = ".kubrel-save";

// How long a save waits for another live save of the same target to end:
// kWaitRounds rounds of kWaitStep.
constexpr int kWaitRounds = 400;
constexpr long kWaitStepNanoseconds = 5'000'000;

// The path through which the kernel reaches an open file, also an unnamed one.
std::string ProcPathOf(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// Takes the write lock that marks the file as a live save's.
FileError LockAsLive(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return Sys().fcntl_lock(fd, F_OFD_SETLK, &lock) == 0 ? FileError{} : ErrorFromErrno();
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

// Runs `take` (which tries to take the hidden name once and gives EEXIST when
// it is taken) until it takes it: a dead save's file there is removed, a live
// save's waited for, anything else is the failure.
template <typename Take>
FileError TakeHiddenName(int folder, const std::string& name, uid_t target_owner, Take take) {
    for (int round = 0;; ++round) {
        FileError error = take();
        if (error.kind != FailureKind::System || error.code != EEXIST) {
            return error;
        }
        error = FreeTemporaryName(folder, name, target_owner);
        if (error.kind == FailureKind::SaveUnderWay && round < kWaitRounds) {
            const timespec step{0, kWaitStepNanoseconds};
            ::nanosleep(&step, nullptr);
        } else if (error.Failed()) {
            return error;
        }
    }
}

} // namespace

std::string TemporaryNameOf(const std::string& target) {
    constexpr std::size_t kDecoration = 1 + kEnding.size();
    return "." + target.substr(0, NAME_MAX - kDecoration) + std::string(kEnding);
}

TemporaryFile::TemporaryFile(int folder, FileDescriptor file, std::string name, uid_t target_owner)
    : folder_(folder), file_(std::move(file)), name_(std::move(name)), target_owner_(target_owner) {
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : folder_(other.folder_), file_(std::move(other.file_)), name_(std::move(other.name_)),
      target_owner_(other.target_owner_), published_(other.published_) {
    other.name_.clear();
}

TemporaryFile::~TemporaryFile() {
    if (!name_.empty() && !published_) {
        Sys().unlinkat(folder_, name_.c_str(), 0);
    }
}

Result<TemporaryFile> TemporaryFile::Create(int folder, const std::string& target, mode_t mode,
                                            uid_t target_owner) {
    FileDescriptor unnamed = CreateUnnamed(folder, mode);
    if (unnamed.Valid()) {
        if (FileError error = LockAsLive(unnamed.Get()); error.Failed()) {
            return error;
        }
        return TemporaryFile(folder, std::move(unnamed), {}, target_owner);
    }
    if (!NoUnnamedFiles(errno)) {
        return ErrorFromErrno();
    }
    const std::string name = TemporaryNameOf(target);
    constexpr int kFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    FileDescriptor file;
    const FileError error = TakeHiddenName(folder, name, target_owner, [&]() -> FileError {
        file = FileDescriptor(Sys().openat(folder, name.c_str(), kFlags, mode));
        if (!file.Valid()) {
            return ErrorFromErrno();
        }
        // Until the lock is taken another save could take the file for a dead
        // save's leftover and remove it: then the name is taken anew.
        struct stat own {};
        struct stat named {};
        if (LockAsLive(file.Get()).Failed() || Sys().fstat(file.Get(), &own) != 0 ||
            Sys().fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !SameFile(own, named)) {
            file = {};
            return ErrorFromCode(EEXIST);
        }
        return {};
    });
    if (error.Failed()) {
        return error;
    }
    return TemporaryFile(folder, std::move(file), name, target_owner);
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
    if (name_.empty()) {
        const std::string name = TemporaryNameOf(target);
        if (FileError error =
                TakeHiddenName(folder_, name, target_owner_, [&] { return LinkUnder(name); });
            error.Failed()) {
            return error;
        }
        name_ = name;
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
