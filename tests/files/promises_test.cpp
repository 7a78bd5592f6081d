// Promises of the save that only a fault planted in the library shows kept:
// the mode a named temporary file is born with, an ACL the folder would give
// the new map, another file put at the map's name while the new one is being
// flushed, the kernel's own links, a full file system met in place, and two
// saves of one map at once.

#include "file_bytes.h"
#include "private_mounts.h"
#include "regular_file.h"
#include "run_as_user.h"
#include "save_file.h"
#include "system_calls.h"
#include "temp_folder.h"
#include "watched_system_calls.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace test_support;

const std::vector<std::uint8_t> kOldBytes(274, 'o');
const std::vector<std::uint8_t> kNewBytes(274, 'n');

class PromisesTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
        fs::create_directory(Maps());
        ASSERT_EQ(::chown(Maps().c_str(), tester_.uid, tester_.gid), 0);
        WriteBytes(Map(), kOldBytes);
        ASSERT_EQ(::chown(Map().c_str(), tester_.uid, tester_.gid), 0);
    }

    fs::path Maps() const { return Folder() / "maps"; }
    fs::path Map() const { return Maps() / "level.map"; }

    const TestUser tester_ = UnprivilegedUser();
};

// The mode of each file the library created by name, as it was born.
std::vector<mode_t> born_modes;

int OpenNamedOnlyNotingModes(int dirfd, const char* name, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd = kubrel::RealSystemCalls().openat(dirfd, name, flags, mode);
    struct stat status {};
    if (fd >= 0 && (flags & O_CREAT) != 0 && ::fstat(fd, &status) == 0) {
        born_modes.push_back(status.st_mode & 07777);
    }
    return fd;
}

// On a file system without unnamed files, the new file of a readable map is
// born 0600 and only then takes the old file's mode: no other user can open it
// while it is being filled.
TEST_F(PromisesTest, ANamedTemporaryFileIsBornPrivate) {
    ASSERT_EQ(::chmod(Map().c_str(), 0644), 0);

    const ChildReport saved = RunAsUser(tester_, [&](std::string& words) {
        ::umask(0);
        kubrel::SystemCalls calls = kubrel::RealSystemCalls();
        calls.openat = OpenNamedOnlyNotingModes;
        const kubrel::ScopedSystemCalls named(calls);
        const kubrel::FileError error = kubrel::SaveFile(Map().string(), kNewBytes);
        words = error.words;
        for (const mode_t mode : born_modes) {
            words += " " + std::to_string(mode);
        }
        return error.Failed() ? 1 : born_modes == std::vector<mode_t>{0600} ? 0 : 2;
    });

    ASSERT_TRUE(saved.exited);
    EXPECT_EQ(saved.exit_code, 0) << "modes at birth (decimal):" << saved.message;
    EXPECT_EQ(ReadBytes(Map()), kNewBytes);
}

// A POSIX ACL in the kernel's xattr form: version 2, then (tag, perm, id).
std::vector<std::uint8_t> Acl(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
    std::vector<std::uint8_t> bytes;
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    put(2, 4);
    for (const auto& [tag, perm, id] : entries) {
        put(tag, 2);
        put(perm, 2);
        put(id, 4);
    }
    return bytes;
}

// The folder's default ACL lets the stranger read and write; the map has no
// ACL and is the tester's alone. The new map must be as private as the old.
TEST_F(PromisesTest, AMapWithoutAnAclGetsNoneFromTheFoldersDefault) {
    if (!CanSwitchUser()) {
        GTEST_SKIP() << "another user's rights need the tests to run as root";
    }
    ASSERT_EQ(::chmod(Map().c_str(), 0600), 0);
    constexpr std::uint32_t kNone = 0xFFFFFFFF;
    const std::vector<std::uint8_t> shared_default = Acl({{0x01, 6, kNone},
                                                          {0x02, 6, kStrangerUid},
                                                          {0x04, 4, kNone},
                                                          {0x10, 6, kNone},
                                                          {0x20, 4, kNone}});
    if (::setxattr(Maps().c_str(), "system.posix_acl_default", shared_default.data(),
                   shared_default.size(), 0) != 0) {
        GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
    }

    const ChildReport saved = RunAsUser(tester_, [&](std::string& words) {
        words = kubrel::SaveFile(Map().string(), kNewBytes).words;
        return words.empty() ? 0 : 1;
    });
    const ChildReport stranger_read =
        RunAsUser({kStrangerUid, kStrangerUid, {kStrangerUid}}, [&](std::string&) {
            const int fd = ::open(Map().c_str(), O_RDONLY);
            return fd >= 0 ? 0 : 1;
        });

    ASSERT_TRUE(saved.exited);
    EXPECT_EQ(saved.exit_code, 0) << saved.message;
    EXPECT_EQ(ReadBytes(Map()), kNewBytes);
    EXPECT_EQ(::getxattr(Map().c_str(), "system.posix_acl_access", nullptr, 0), -1);
    EXPECT_EQ(errno, ENODATA);
    struct stat status {};
    ASSERT_EQ(::stat(Map().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(stranger_read.exit_code, 1) << "the stranger could open the new map";
}

// While the new file is flushed, another file takes the map's name: the save
// must not replace that file, and must say it did not save.
TEST_F(PromisesTest, AFilePutAtTheNameDuringTheSaveIsNeverReplaced) {
    const fs::path intruder = Maps() / "intruder";
    const std::vector<std::uint8_t> intruders(274, 'i');
    WriteBytes(intruder, intruders);
    ASSERT_EQ(::chown(intruder.c_str(), tester_.uid, tester_.gid), 0);

    const ChildReport saved = RunAsUser(tester_, [&](std::string& words) {
        bool moved = false;
        const WatchSystemCalls watch([&](std::string_view name, int) {
            if (name == "fsync" && !moved) {
                moved = ::rename(intruder.c_str(), Map().c_str()) == 0;
            }
            return 0;
        });
        const kubrel::FileError error = kubrel::SaveFile(Map().string(), kNewBytes);
        words = error.words;
        return !moved ? 2 : error.Failed() ? 1 : 0;
    });

    ASSERT_TRUE(saved.exited);
    EXPECT_EQ(saved.exit_code, 1) << saved.message;
    EXPECT_EQ(saved.message, "Replaced by another file while being saved");
    EXPECT_EQ(ReadBytes(Map()), intruders);
}

// The kernel's own links name no path: followed, they would reach whatever
// file the descriptor holds. A map reached through one is refused, also when
// it is an ordinary file.
struct KernelLinkCase {
    const char* name;
    bool through_stdin; // /dev/stdin, else /proc/self/fd/N
};

class KernelLink : public PromisesTest, public ::testing::WithParamInterface<KernelLinkCase> {};

TEST_P(KernelLink, IsRefusedLikeAnyKernelFile) {
    const KernelLinkCase& c = GetParam();
    const ChildReport child = RunAsUser(tester_, [&](std::string& words) {
        const int fd = ::open(Map().c_str(), O_RDONLY);
        if (fd < 0 || (c.through_stdin && ::dup2(fd, 0) != 0)) {
            return 2;
        }
        const std::string path =
            c.through_stdin ? "/dev/stdin" : "/proc/self/fd/" + std::to_string(fd);
        const auto read = kubrel::OpenRegularFile(path, O_RDONLY);
        const kubrel::FileError saved = kubrel::SaveFile(path, kNewBytes);
        words = (read.Ok() ? std::string("read") : read.Error().words) + "|" + saved.words;
        return 0;
    });

    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.exit_code, 0);
    EXPECT_EQ(child.message, "Not on an ordinary file system|Not on an ordinary file system");
    EXPECT_EQ(ReadBytes(Map()), kOldBytes);
}

INSTANTIATE_TEST_SUITE_P(Links, KernelLink,
                         ::testing::Values(KernelLinkCase{"dev_stdin", true},
                                           KernelLinkCase{"proc_self_fd", false}),
                         [](const auto& row) { return std::string(row.param.name); });

// A hard-linked map, written in place, on a file system with no room for the
// new bytes: the save fails before a byte of the old file is touched.
TEST_F(PromisesTest, OnAFullFileSystemNothingIsWrittenIntoTheOldFile) {
    const fs::path small = Folder() / "small";
    fs::create_directory(small);
    const ChildReport child = RunWithPrivateMounts([&](std::string& message) {
        if (MountScratchFileSystem(small.string()) != 0) {
            message = "cannot mount a tmpfs";
            return kNoPrivateMounts;
        }
        const fs::path map = small / "level.map";
        WriteBytes(map, kOldBytes);
        fs::create_hard_link(map, small / "other.map");
        const std::vector<std::uint8_t> too_big(128 * 1024, 'n');
        int writes = 0;
        const WatchSystemCalls watch([&](std::string_view name, int) {
            writes += name == "pwrite" || name == "write" ? 1 : 0;
            return 0;
        });
        message = kubrel::SaveFile(map.string(), too_big).words;
        message += "|" + std::to_string(writes);
        return ReadBytes(map) == kOldBytes ? 0 : 1;
    });

    ASSERT_TRUE(child.exited);
    if (child.exit_code == kNoPrivateMounts) {
        GTEST_SKIP() << child.message;
    }
    EXPECT_EQ(child.exit_code, 0) << "the old map changed";
    EXPECT_EQ(child.message, "No space left on device|0") << "words|writes";
}

// Two programs of the tester's save one map over and over at the same time:
// neither removes the other's live new file. A save may find that the other
// replaced the map under it, and says so; it never fails for anything else.
class SavesAtOnce : public PromisesTest, public ::testing::WithParamInterface<bool> {};

int OpenWithoutUnnamedFiles(int dirfd, const char* name, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return kubrel::RealSystemCalls().openat(dirfd, name, flags, mode);
}

TEST_P(SavesAtOnce, NeverRemoveEachOthersNewFile) {
    const bool unnamed = GetParam();
    auto saver = [&](std::string& words) {
        std::optional<kubrel::ScopedSystemCalls> named;
        if (!unnamed) {
            kubrel::SystemCalls calls = kubrel::RealSystemCalls();
            calls.openat = OpenWithoutUnnamedFiles;
            named.emplace(calls);
        }
        int saved = 0;
        for (int round = 0; round < 300; ++round) {
            const kubrel::FileError error = kubrel::SaveFile(Map().string(), kNewBytes);
            saved += error.Failed() ? 0 : 1;
            if (error.Failed() && !error.words.starts_with("Replaced by another file while")) {
                words = error.words;
                return 1;
            }
        }
        words = std::to_string(saved) + " of 300 saved";
        return saved > 0 ? 0 : 2;
    };
    // One child as the tester, which forks the second saver: no threads, so
    // the forks need nothing of a multi-threaded process.
    const ChildReport both = RunAsUser(
        tester_,
        [&](std::string& words) {
            int pipe[2];
            if (::pipe(pipe) != 0) {
                return 3;
            }
            const pid_t other = ::fork();
            if (other == 0) {
                std::string its_words;
                const int code = saver(its_words);
                ::write(pipe[1], its_words.data(), its_words.size());
                ::_exit(code);
            }
            ::close(pipe[1]);
            const int mine = saver(words);
            int status = 0;
            ::waitpid(other, &status, 0);
            char its_words[256] = {};
            const ssize_t got = ::read(pipe[0], its_words, sizeof its_words - 1);
            ::close(pipe[0]);
            words += "; the other: " +
                     std::string(its_words, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            const bool other_ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            return mine != 0 ? mine : other_ok ? 0 : 1;
        },
        std::chrono::seconds(120));

    ASSERT_TRUE(both.exited);
    EXPECT_EQ(both.exit_code, 0) << both.message;
    EXPECT_EQ(ReadBytes(Map()), kNewBytes);
    EXPECT_EQ(ListFolder(Maps()), (std::set<std::string>{"level.map"}));
}

INSTANTIATE_TEST_SUITE_P(Temporaries, SavesAtOnce, ::testing::Values(true, false),
                         [](const auto& row) {
                             return std::string(row.param ? "unnamed" : "named");
                         });

} // namespace
