/*
 * Wraps every system call in a kubrel::SystemCalls table so each one is appended as a CallRecord
 * to the single active CallRecorder, and so one chosen call can be faulted. The record holds its
 * kind, inode, folder inode and name, offset, written bytes, result and errno. A fault picks a
 * call by its zero-based index among the recorded calls and either fails it with a given errno or,
 * for reads and writes of more than one byte, asks for only half the count. Each wrapper starts a
 * record and gathers names and inodes before the real call, since renames, unlinks and closes
 * change them. It then lets Injected fail the call or forwards it through Real(), and Finish
 * records the result and restores errno.
 */
#include "call_recorder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace kubrel;

namespace crash_check {

namespace {

// Set by the CallRecorder constructor and cleared by its destructor. Active() dereferences it
// unchecked, so wrappers must run only while a recorder lives.
CallRecorder* active_recorder = nullptr;

CallRecord Start(CallKind kind, const char* call) {
    CallRecord record;
    record.kind = kind;
    record.call = call;
    return record;
}

// Returns 0 when fstat fails, and the records use 0 to mean no inode.
ino_t InodeOf(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? status.st_ino : 0;
}

bool IsFolder(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

// The inode at name relative to dirfd, links not followed; 0 when none.
ino_t InodeAt(int dirfd, const std::string& name, int flags = AT_SYMLINK_NOFOLLOW) {
    struct stat status {};
    return ::fstatat(dirfd, name.c_str(), &status, flags) == 0 ? status.st_ino : 0;
}

// Puts name's folder inode and last component into the record.
void ResolveName(int dirfd, const char* name, ino_t& folder, std::string& last) {
    // A name without a slash takes its folder from dirfd, or from the current directory for
    // AT_FDCWD. "a/b" gives the folder of "a" and the last part "b", and "/x" gives the folder
    // "/". Folder lookups follow links because the flag is 0, and a trailing slash leaves `last`
    // empty.
    const std::string path = name;
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder = dirfd == AT_FDCWD ? InodeAt(AT_FDCWD, ".", 0) : InodeOf(dirfd);
        last = path;
        return;
    }
    folder = InodeAt(dirfd, slash == 0 ? "/" : path.substr(0, slash), 0);
    last = path.substr(slash + 1);
}

// Ends a call: notes its result and errno, records it, and gives the result
// back with errno as the call left it.
template <typename T> T Finish(CallRecord record, T result) {
    // errno is read first so that recording cannot disturb it, and it is restored last so the
    // caller sees exactly what the call set. A non-negative result records errno 0.
    const int error = errno;
    record.result = static_cast<long>(result);
    record.error = result < 0 ? error : 0;
    CallRecorder::Active().Add(std::move(record));
    errno = error;
    return result;
}

// Fails the call when it is the chosen one: records it, sets errno, -1.
template <typename T> std::optional<T> Injected(CallRecord& record, bool can_fail = true) {
    // Because every record, failed or not, is added before the next call, calls_.size() is the
    // index of the current call. A failed call is still recorded with result -1 and the injected
    // errno.
    const std::optional<int> error = CallRecorder::Active().FailureForNextCall(can_fail);
    if (!error) {
        return std::nullopt;
    }
    errno = *error;
    return Finish<T>(std::move(record), T(-1));
}

const kubrel::SystemCalls& Real() {
    return CallRecorder::Active().Real();
}

// The count to ask of a read or write: half when it is to be cut short.
size_t Asked(size_t count) {
    // Counts of 0 or 1 are never cut. Because `count > 1` is tested first, CutNextCallShort is not
    // consulted for them, so the fault is not marked applied either. For example, 4096 bytes
    // become 2048.
    return count > 1 && CallRecorder::Active().CutNextCallShort() ? count / 2 : count;
}

int Openat(int dirfd, const char* name, int flags, mode_t mode) {
    CallRecord record = Start(CallKind::Open, "openat");
    // O_TMPFILE spans more than one flag bit, so all of its bits must be present. An unnamed file
    // gets no folder or name.
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    if (!unnamed) {
        ResolveName(dirfd, name, record.folder, record.name);
    }
    if (auto failed = Injected<int>(record)) {
        return *failed;
    }
    // Whether the file existed is checked before the real open, because afterwards O_CREAT would
    // make it exist in every case. That answer decides `created` and `truncated`.
    const bool existed = !unnamed && InodeAt(dirfd, name, 0) != 0;
    const int fd = Real().openat(dirfd, name, flags, mode);
    if (fd >= 0 && IsFolder(fd)) {
        // A folder opened on the way along a path, maybe on another file
        // system whose inode numbers the checker would take for the save's:
        // neither it nor the folder it is in is the save's.
        record.kind = CallKind::Other;
        record.folder = 0;
    }
    if (fd >= 0) {
        record.inode = InodeOf(fd);
        // An unnamed file always counts as created.
        record.created = unnamed || ((flags & O_CREAT) != 0 && !existed);
        record.truncated = (flags & O_TRUNC) != 0 && existed;
        if (unnamed) {
            record.name.clear();
        }
    }
    return Finish(std::move(record), fd);
}

int Close(int fd) {
    CallRecord record = Start(CallKind::Other, "close");
    // The inode is taken while the descriptor is still open, since it is gone after close.
    record.inode = InodeOf(fd);
    if (auto failed = Injected<int>(record)) {
        ::close(fd); // Linux frees the descriptor even when close fails
        return *failed;
    }
    return Finish(std::move(record), Real().close(fd));
}

ssize_t Read(int fd, void* buffer, size_t count) {
    CallRecord record = Start(CallKind::Other, "read");
    record.inode = InodeOf(fd);
    if (auto failed = Injected<ssize_t>(record)) {
        return *failed;
    }
    return Finish(std::move(record), Real().read(fd, buffer, Asked(count)));
}

ssize_t Pread(int fd, void* buffer, size_t count, off_t offset) {
    CallRecord record = Start(CallKind::Other, "pread");
    record.inode = InodeOf(fd);
    record.offset = offset;
    if (auto failed = Injected<ssize_t>(record)) {
        return *failed;
    }
    return Finish(std::move(record), Real().pread(fd, buffer, Asked(count), offset));
}

// Records the bytes a write moved.
ssize_t Written(CallRecord record, const void* buffer, ssize_t result) {
    if (result > 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        record.bytes.assign(bytes, bytes + result);
    }
    return Finish(std::move(record), result);
}

ssize_t Write(int fd, const void* buffer, size_t count) {
    CallRecord record = Start(CallKind::Write, "write");
    record.inode = InodeOf(fd);
    // The current file position is the offset of the write. lseek reports -1 for a descriptor that
    // cannot seek.
    record.offset = ::lseek(fd, 0, SEEK_CUR);
    if (auto failed = Injected<ssize_t>(record)) {
        return *failed;
    }
    return Written(std::move(record), buffer, Real().write(fd, buffer, Asked(count)));
}

ssize_t Pwrite(int fd, const void* buffer, size_t count, off_t offset) {
    CallRecord record = Start(CallKind::Write, "pwrite");
    record.inode = InodeOf(fd);
    record.offset = offset;
    if (auto failed = Injected<ssize_t>(record)) {
        return *failed;
    }
    return Written(std::move(record), buffer, Real().pwrite(fd, buffer, Asked(count), offset));
}

// An fsync of a folder names the folder, so the checker knows it for one.
CallRecord SyncRecord(int fd, const char* call) {
    CallRecord record = Start(CallKind::Sync, call);
    record.inode = InodeOf(fd);
    record.folder = IsFolder(fd) ? record.inode : 0;
    return record;
}

int Fsync(int fd) {
    CallRecord record = SyncRecord(fd, "fsync");
    if (auto failed = Injected<int>(record)) {
        return *failed;
    }
    return Finish(std::move(record), Real().fsync(fd));
}

int Fdatasync(int fd) {
    CallRecord record = SyncRecord(fd, "fdatasync");
    if (auto failed = Injected<int>(record)) {
        return *failed;
    }
    return Finish(std::move(record), Real().fdatasync(fd));
}

int Ftruncate(int fd, off_t length) {
    CallRecord record = Start(CallKind::Truncate, "ftruncate");
    record.inode = InodeOf(fd);
    // For a truncate, `offset` holds the new length.
    record.offset = length;
    if (auto failed = Injected<int>(record)) {
        return *failed;
    }
    return Finish(std::move(record), Real().ftruncate(fd, length));
}

// An fallocate that makes the file longer changes what it holds (zeros at
// the end); any other changes no byte.
int Fallocate(int fd, int mode, off_t offset, off_t length) {
    CallRecord record = Start(CallKind::Other, "fallocate");
    // The fstat result is ignored, and the zeroed status then reads as size 0. With mode 0 and a
    // file of 100 bytes, offset 90 and length 20 are recorded as a truncate to 110.
    struct stat status {};
    ::fstat(fd, &status);
    record.inode = status.st_ino;
    if (mode == 0 && offset + length > status.st_size) {
        record.kind = CallKind::Truncate;
        record.offset = offset + length;
    }
    if (auto failed = Injected<int>(record)) {
        return *failed;
    }
    return Finish(std::move(record), Real().fallocate(fd, mode, offset, length));
}

int Renameat2(int from_dirfd, const char* from, int to_dirfd, const char* to, unsigned flags) {
    CallRecord record = Start(CallKind::Rename, "renameat2");
    // RENAME_EXCHANGE throws before anything is recorded. Both names and the source inode are read
    // before the rename moves them, and the source's links are not followed.
    if ((flags & RENAME_EXCHANGE) != 0) {
        throw std::logic_error("the crash checker does not model RENAME_EXCHANGE");
    }
    ResolveName(from_dirfd, from, record.folder, record.name);
    ResolveName(to_dirfd, to, record.to_folder, record.to_name);
    record.inode = InodeAt(from_dirfd, from);
    if (auto failed = Injected<int>(record)) {
        return *failed;
    }
    return Finish(std::move(record), Real().renameat2(from_dirfd, from, to_dirfd, to, flags));
}

int Linkat(int from_dirfd, const char* from, int to_dirfd, const char* to, int flags) {
    CallRecord record = Start(CallKind::Link, "linkat");
    // With AT_EMPTY_PATH and an empty source name, linkat links the file open on from_dirfd, so
    // that descriptor's inode is used. Otherwise links are followed only with AT_SYMLINK_FOLLOW,
    // as linkat does.
    const bool by_descriptor = (flags & AT_EMPTY_PATH) != 0 && from[0] == '\0';
    record.inode =
        by_descriptor
            ? InodeOf(from_dirfd)
            : InodeAt(from_dirfd, from, (flags & AT_SYMLINK_FOLLOW) != 0 ? 0 : AT_SYMLINK_NOFOLLOW);
    ResolveName(to_dirfd, to, record.folder, record.name);
    if (auto failed = Injected<int>(record)) {
        return *failed;
    }
    return Finish(std::move(record), Real().linkat(from_dirfd, from, to_dirfd, to, flags));
}

int Unlinkat(int dirfd, const char* name, int flags) {
    // Removing a folder is recorded as Other, and only a file removal is recorded as Unlink. The
    // name and inode are read before the entry is gone.
    CallRecord record =
        Start((flags & AT_REMOVEDIR) != 0 ? CallKind::Other : CallKind::Unlink, "unlinkat");
    ResolveName(dirfd, name, record.folder, record.name);
    record.inode = InodeAt(dirfd, name);
    if (auto failed = Injected<int>(record)) {
        return *failed;
    }
    return Finish(std::move(record), Real().unlinkat(dirfd, name, flags));
}

// Calls that change no byte and no name: recorded by name, and failed or
// forwarded as they are. The descriptor, where there is one, comes first;
// `name` is the file's name where the call takes one.
template <auto Member, typename... Args>
auto Plain(const char* call, const char* name, int fd, Args... args) {
    // `fd` is always the first argument forwarded to `Member`. For the *at calls it is the folder
    // descriptor, so the recorded inode is the folder's, and AT_FDCWD, being negative, records 0.
    // The result type is taken from the real call, so Injected fails with that type's -1.
    CallRecord record = Start(CallKind::Other, call);
    record.inode = fd >= 0 ? InodeOf(fd) : 0;
    record.name = name != nullptr ? name : "";
    using Result = decltype((Real().*Member)(fd, args...));
    if (auto failed = Injected<Result>(record)) {
        return *failed;
    }
    return Finish(std::move(record), (Real().*Member)(fd, args...));
}

using Calls = kubrel::SystemCalls;

int Fstat(int fd, struct stat* status) {
    return Plain<&Calls::fstat>("fstat", nullptr, fd, status);
}
int Fstatat(int dirfd, const char* name, struct stat* status, int flags) {
    return Plain<&Calls::fstatat>("fstatat", name, dirfd, name, status, flags);
}
int Fstatfs(int fd, struct statfs* status) {
    return Plain<&Calls::fstatfs>("fstatfs", nullptr, fd, status);
}
int Statx(int dirfd, const char* name, int flags, unsigned mask, struct statx* status) {
    return Plain<&Calls::statx>("statx", name, dirfd, name, flags, mask, status);
}
ssize_t Readlinkat(int dirfd, const char* name, char* buffer, size_t size) {
    return Plain<&Calls::readlinkat>("readlinkat", name, dirfd, name, buffer, size);
}
ssize_t Getdents64(int fd, void* buffer, size_t size) {
    return Plain<&Calls::getdents64>("getdents64", nullptr, fd, buffer, size);
}
int Fchmod(int fd, mode_t mode) {
    return Plain<&Calls::fchmod>("fchmod", nullptr, fd, mode);
}
int Fchown(int fd, uid_t owner, gid_t group) {
    return Plain<&Calls::fchown>("fchown", nullptr, fd, owner, group);
}
ssize_t Flistxattr(int fd, char* list, size_t size) {
    return Plain<&Calls::flistxattr>("flistxattr", nullptr, fd, list, size);
}
ssize_t Fgetxattr(int fd, const char* name, void* value, size_t size) {
    return Plain<&Calls::fgetxattr>("fgetxattr", name, fd, name, value, size);
}
int Fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
    return Plain<&Calls::fsetxattr>("fsetxattr", name, fd, name, value, size, flags);
}
int Fremovexattr(int fd, const char* name) {
    return Plain<&Calls::fremovexattr>("fremovexattr", name, fd, name);
}
int Flock(int fd, int operation) {
    return Plain<&Calls::flock>("flock", nullptr, fd, operation);
}
int Fcntl(int fd, int command, int argument) {
    return Plain<&Calls::fcntl>("fcntl", nullptr, fd, command, argument);
}
int FcntlLock(int fd, int command, struct flock* lock) {
    return Plain<&Calls::fcntl_lock>("fcntl_lock", nullptr, fd, command, lock);
}
int Getrlimit(int resource, struct rlimit* limit) {
    // There is no descriptor or name to record here, only the call.
    CallRecord record = Start(CallKind::Other, "getrlimit");
    if (auto failed = Injected<int>(record)) {
        return *failed;
    }
    return Finish(std::move(record), Real().getrlimit(resource, limit));
}

// geteuid cannot fail; it is recorded so that call numbers stay the same.
uid_t Geteuid() {
    CallRecord record = Start(CallKind::Other, "geteuid");
    // Passing false makes FailureForNextCall return nothing and leaves fault_applied_ false, so a
    // fault aimed at this index never takes effect.
    CallRecorder::Active().FailureForNextCall(false);
    const uid_t uid = Real().geteuid();
    CallRecorder::Active().Add(std::move(record));
    return uid;
}

// The table the constructor hands to `scope_`, routing each of these calls through its wrapper
// above.
constexpr Calls kRecordingCalls{
    .openat = Openat,
    .close = Close,
    .read = Read,
    .pread = Pread,
    .write = Write,
    .pwrite = Pwrite,
    .fsync = Fsync,
    .fdatasync = Fdatasync,
    .ftruncate = Ftruncate,
    .fallocate = Fallocate,
    .fstat = Fstat,
    .fstatat = Fstatat,
    .fstatfs = Fstatfs,
    .statx = Statx,
    .readlinkat = Readlinkat,
    .renameat2 = Renameat2,
    .linkat = Linkat,
    .unlinkat = Unlinkat,
    .getdents64 = Getdents64,
    .fchmod = Fchmod,
    .fchown = Fchown,
    .flistxattr = Flistxattr,
    .fgetxattr = Fgetxattr,
    .fsetxattr = Fsetxattr,
    .fremovexattr = Fremovexattr,
    .flock = Flock,
    .fcntl = Fcntl,
    .fcntl_lock = FcntlLock,
    .getrlimit = Getrlimit,
    .geteuid = Geteuid,
};

} // namespace

std::string Fault::Describe() const {
    // strerrorname_np gives the symbolic errno name, so a result reads, for example, "call 3
    // failed with EIO".
    const std::string what =
        cut_short ? "cut short" : std::string("failed with ") + ::strerrorname_np(error);
    return "call " + std::to_string(call) + " " + what;
}

// If a recorder is already active this throws from the constructor body. The destructor then never
// runs, so the existing recorder stays active.
CallRecorder::CallRecorder(std::optional<Fault> fault) : fault_(fault), scope_(kRecordingCalls) {
    if (active_recorder != nullptr) {
        throw std::logic_error("one call recorder at a time");
    }
    active_recorder = this;
}

CallRecorder::~CallRecorder() {
    active_recorder = nullptr;
}

// Valid only between a recorder's construction and its destruction.
CallRecorder& CallRecorder::Active() {
    return *active_recorder;
}

std::optional<int> CallRecorder::FailureForNextCall(bool can_fail) {
    // The wrappers call this before Add, so calls_.size() equals the current call's index. Only a
    // failing (not cut-short) fault at that index returns its errno and is marked applied.
    if (!can_fail || !fault_ || fault_->cut_short || fault_->call != calls_.size()) {
        return std::nullopt;
    }
    fault_applied_ = true;
    return fault_->error;
}

bool CallRecorder::CutNextCallShort() {
    // The cut-short counterpart of FailureForNextCall: it matches only a cut-short fault at the
    // current call's index and marks it applied.
    if (!fault_ || !fault_->cut_short || fault_->call != calls_.size()) {
        return false;
    }
    fault_applied_ = true;
    return true;
}

void CallRecorder::Add(CallRecord record) {
    calls_.push_back(std::move(record));
}

} // namespace crash_check
