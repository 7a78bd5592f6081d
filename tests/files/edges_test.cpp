// The library at its edges: a save's memory and system calls do not grow with
// the old file or the folder, every link on a path meets the kernel's link
// rule, another user's file planted in a shared sticky folder is never
// written, an overlay's file is replaced like any other, and a folder that
// keeps every name leaves at most one leftover.

#include "address_limit.h"
#include "file_bytes.h"
#include "private_mounts.h"
#include "regular_file.h"
#include "run_as_user.h"
#include "save_file.h"
#include "temp_folder.h"
#include "users_at_work.h"
#include "watched_system_calls.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace test_support;

const std::vector<std::uint8_t> kNewBytes(274, 'n');
const TestUser kAttacker{kStrangerUid, kStrangerUid, {kStrangerUid}};

// The test folder (0755) holds "maps", the tester's own folder, and "shared",
// sticky and open to everyone like /tmp.
class EdgesTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
        fs::create_directory(Maps());
        ASSERT_EQ(::chown(Maps().c_str(), tester_.uid, tester_.gid), 0);
        fs::create_directory(Shared());
        ASSERT_EQ(::chmod(Shared().c_str(), 01777), 0);
    }

    fs::path Maps() const { return Folder() / "maps"; }
    fs::path Map() const { return Maps() / "level.map"; }
    fs::path Shared() const { return Folder() / "shared"; }

    void Give(const fs::path& path, uid_t owner, mode_t mode) const {
        ASSERT_EQ(::lchown(path.c_str(), owner, owner == tester_.uid ? tester_.gid : owner), 0);
        if (!fs::is_symlink(path)) {
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        }
    }

    // Saves kNewBytes at path as the tester; the message is the failure's words.
    ChildReport SaveAsTester(const std::string& path) const {
        return RunAsUser(tester_, [&path](std::string& words) {
            const kubrel::FileError error = kubrel::SaveFile(path, kNewBytes);
            words = error.words;
            return error.Failed() ? 1 : 0;
        });
    }

    // The kind of failure of the tester's save, its own for each refusal.
    kubrel::FailureKind SaveKindAsTester(const std::string& path) const {
        const ChildReport saved = RunAsUser(tester_, [&path](std::string&) {
            return static_cast<int>(kubrel::SaveFile(path, kNewBytes).kind);
        });
        return static_cast<kubrel::FailureKind>(saved.exit_code);
    }

    const TestUser tester_ = UnprivilegedUser();
};

// A hard-linked map (so written in place) of `size` bytes, all but a hole.
void MakeSparseLinkedMap(const fs::path& map, off_t size) {
    const int fd = ::open(map.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0) << std::strerror(errno);
    ::close(fd);
    fs::create_hard_link(map, map.string() + ".link");
}

TEST_F(EdgesTest, AHugeSparseMapWrittenInPlaceNeedsNoMemoryForItsOldBytes) {
    MakeSparseLinkedMap(Map(), off_t{64} << 30);
    Give(Map(), tester_.uid, 0644);

    const ChildReport saved = RunAsUser(tester_, [&](std::string& words) {
        if (!LimitAddressSpace(rlim_t{4} << 30)) {
            return 2;
        }
        const kubrel::FileError error = kubrel::SaveFile(Map().string(), kNewBytes);
        words = error.words;
        return error.Failed() ? 1 : 0;
    });

    ASSERT_TRUE(saved.exited) << "ended by a signal";
    EXPECT_EQ(saved.exit_code, 0) << saved.message;
    ASSERT_EQ(fs::file_size(Map()), 274u); // else reading it back would not fit either
    EXPECT_EQ(ReadBytes(Map()), kNewBytes);
}

TEST_F(EdgesTest, ASaveOverAGibibyteFileStaysUnder32MegabytesOfMemory) {
    MakeSparseLinkedMap(Map(), off_t{1} << 30);
    Give(Map(), tester_.uid, 0644);

    const ChildReport saved = RunAsUser(tester_, [&](std::string& growth) {
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        const kubrel::FileError error = kubrel::SaveFile(Map().string(), kNewBytes);
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        const long kilobytes = after.ru_maxrss - before.ru_maxrss;
        growth = error.Failed() ? error.words : std::to_string(kilobytes);
        return error.Failed() ? 1 : kilobytes < 32 * 1024 ? 0 : 3;
    });

    ASSERT_TRUE(saved.exited);
    EXPECT_EQ(saved.exit_code, 0) << "peak grew by " << saved.message << " KiB";
    EXPECT_EQ(fs::file_size(Map()), 274u);
}

// Another user's link to the tester's folder, as a middle part of the path.
struct MiddleLinkCase {
    const char* name;
    bool attackers;
    bool refused;
};

class MiddleLink : public EdgesTest, public ::testing::WithParamInterface<MiddleLinkCase> {};

TEST_P(MiddleLink, IsFollowedOnlyWhereTheKernelWouldFollowIt) {
    if (!CanSwitchUser()) {
        GTEST_SKIP() << "another user's links need the tests to run as root";
    }
    const MiddleLinkCase& c = GetParam();
    const std::vector<std::uint8_t> old(274, 'o');
    WriteBytes(Map(), old);
    Give(Map(), tester_.uid, 0644);
    const fs::path link = Shared() / "mdir";
    fs::create_directory_symlink(Maps(), link);
    Give(link, c.attackers ? kStrangerUid : tester_.uid, 0);
    const std::string through = (link / "level.map").string();

    const ChildReport read = RunAsUser(tester_, [&](std::string& words) {
        const auto opened = kubrel::OpenRegularFile(through, O_RDONLY);
        words = opened.Ok() ? "" : opened.Error().words;
        return opened.Ok() ? 0 : 1;
    });
    const ChildReport saved = SaveAsTester(through);
    const ChildReport created = SaveAsTester((link / "new.map").string());

    for (const ChildReport* outcome : {&read, &saved, &created}) {
        ASSERT_TRUE(outcome->exited);
        EXPECT_EQ(outcome->exit_code, c.refused ? 1 : 0) << outcome->message;
        if (c.refused) {
            EXPECT_EQ(outcome->message, "Permission denied");
        }
    }
    EXPECT_EQ(ReadBytes(Map()), c.refused ? old : kNewBytes);
    EXPECT_EQ(fs::exists(Maps() / "new.map"), !c.refused);
    if (c.refused) {
        EXPECT_EQ(SaveKindAsTester(through), kubrel::FailureKind::ForbiddenLink);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, MiddleLink,
                         ::testing::Values(MiddleLinkCase{"attackers_link", true, true},
                                           MiddleLinkCase{"users_own_link", false, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// A file at the map's name in the shared folder: written only when the tester
// or the folder's owner owns it.
struct PlantedCase {
    const char* name;
    uid_t owner; // 0: the folder's owner (root); 1: the tester; else that user
    bool refused;
};

class PlantedFile : public EdgesTest, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedFile, IsWrittenOnlyWhenTheSaverOrTheFolderOwnerOwnsIt) {
    if (!CanSwitchUser()) {
        GTEST_SKIP() << "another user's file needs the tests to run as root";
    }
    const PlantedCase& c = GetParam();
    const fs::path planted = Shared() / "out.map";
    WriteBytes(planted, {});
    Give(planted, c.owner == 1 ? tester_.uid : c.owner, 0666);
    struct stat before {};
    ASSERT_EQ(::stat(planted.c_str(), &before), 0);

    const ChildReport saved = SaveAsTester(planted.string());

    ASSERT_TRUE(saved.exited);
    if (c.refused) {
        EXPECT_EQ(saved.exit_code, 1);
        EXPECT_EQ(saved.message, "Permission denied");
        EXPECT_EQ(SaveKindAsTester(planted.string()), kubrel::FailureKind::PlantedFile);
        EXPECT_TRUE(ReadBytes(planted).empty());
        struct stat after {};
        ASSERT_EQ(::stat(planted.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
    } else {
        EXPECT_EQ(saved.exit_code, 0) << saved.message;
        EXPECT_EQ(ReadBytes(planted), kNewBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Owners, PlantedFile,
                         ::testing::Values(PlantedCase{"another_users", kStrangerUid, true},
                                           PlantedCase{"the_savers_own", 1, false},
                                           PlantedCase{"the_folder_owners", 0, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// A file of an overlay whose upper layer is a tmpfs, over a lower layer on
// another file system: its device differs from its folder's, yet it is no
// mount point, and a save replaces it by rename.
TEST_F(EdgesTest, AnOverlaysFileIsReplacedByRename) {
    const fs::path lower = Folder() / "lower";
    const fs::path layers = Folder() / "layers";
    const fs::path merged = Folder() / "merged";
    for (const fs::path& folder : {lower, layers, merged}) {
        fs::create_directory(folder);
    }
    WriteBytes(lower / "level.map", std::vector<std::uint8_t>(274, 'o'));

    const ChildReport child = RunWithPrivateMounts([&](std::string& message) {
        if (MountScratchFileSystem(layers.string()) != 0) {
            message = "cannot mount a tmpfs";
            return kNoPrivateMounts;
        }
        fs::create_directory(layers / "upper");
        fs::create_directory(layers / "work");
        const std::string options = "lowerdir=" + lower.string() +
                                    ",upperdir=" + (layers / "upper").string() +
                                    ",workdir=" + (layers / "work").string();
        if (::mount("overlay", merged.c_str(), "overlay", 0, options.c_str()) != 0) {
            message = std::string("cannot mount an overlay: ") + std::strerror(errno);
            return kNoPrivateMounts;
        }
        const fs::path map = merged / "level.map";
        WriteBytes(map, std::vector<std::uint8_t>(274, 'u')); // copied up to the tmpfs
        struct stat before {};
        ::stat(map.c_str(), &before);
        const kubrel::FileError error = kubrel::SaveFile(map.string(), kNewBytes);
        struct stat after {};
        ::stat(map.c_str(), &after);
        message = error.words;
        if (error.Failed()) {
            return 1;
        }
        message = "written in place";
        return after.st_ino != before.st_ino && ReadBytes(map) == kNewBytes ? 0 : 2;
    });

    ASSERT_TRUE(child.exited);
    if (child.exit_code == kNoPrivateMounts) {
        GTEST_SKIP() << child.message;
    }
    EXPECT_EQ(child.exit_code, 0) << child.message;
}

// The hidden files in the folder: everything but the map and its other link.
std::vector<std::string> Leftovers(const fs::path& folder) {
    std::vector<std::string> names;
    for (const std::string& name : ListFolder(folder)) {
        if (name.starts_with(".")) {
            names.push_back(name);
        }
    }
    return names;
}

// A folder that keeps every name it is given (chattr +a): each save fails, and
// all of them together leave at most one file.
TEST_F(EdgesTest, SavesIntoAnAppendOnlyFolderLeaveAtMostOneFile) {
    WriteBytes(Map(), std::vector<std::uint8_t>(274, 'o'));
    Give(Map(), tester_.uid, 0644);
    const int folder = ::open(Maps().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    int flags = 0;
    if (::ioctl(folder, FS_IOC_GETFLAGS, &flags) != 0 ||
        (flags |= FS_APPEND_FL, ::ioctl(folder, FS_IOC_SETFLAGS, &flags)) != 0) {
        ::close(folder);
        GTEST_SKIP() << "no append-only folders here: " << std::strerror(errno);
    }

    std::vector<std::string> words;
    for (int save = 0; save < 3; ++save) {
        words.push_back(SaveAsTester(Map().string()).message);
    }
    const std::vector<std::string> left = Leftovers(Maps());
    flags &= ~FS_APPEND_FL;
    ::ioctl(folder, FS_IOC_SETFLAGS, &flags);
    ::close(folder);

    EXPECT_LE(left.size(), 1u) << left.size() << " leftovers";
    for (const std::string& said : words) {
        EXPECT_EQ(said, "Operation not permitted");
    }
    EXPECT_EQ(ReadBytes(Map()), std::vector<std::uint8_t>(274, 'o'));
}

// A file at the hidden name of the map's new file, as a dead save would leave
// it or another user would plant it, when `saver` saves the map: removed only
// when it is what a save of the saver's could have left.
struct HiddenFileCase {
    const char* name;
    bool as_root; // the saver is root, else the tester
    uid_t owner;  // of the hidden file: 1 the tester (the map's owner), else that user
    bool shared;  // in the shared sticky folder, else in the tester's own
    bool removed;
};

class HiddenFile : public EdgesTest, public ::testing::WithParamInterface<HiddenFileCase> {};

TEST_P(HiddenFile, IsRemovedOnlyWhenASaveOfTheSaversLeftIt) {
    if (!CanSwitchUser()) {
        GTEST_SKIP() << "other users' files need the tests to run as root";
    }
    const HiddenFileCase& c = GetParam();
    const fs::path folder = c.shared ? Shared() : Maps();
    const fs::path map = folder / "level.map";
    const fs::path hidden = folder / ".level.map.kubrel-save";
    const std::vector<std::uint8_t> hiddens(10, 'h');
    WriteBytes(map, std::vector<std::uint8_t>(274, 'o'));
    Give(map, tester_.uid, 0644);
    WriteBytes(hidden, hiddens);
    Give(hidden, c.owner == 1 ? tester_.uid : c.owner, 0644);

    const TestUser saver = c.as_root ? TestUser{0, 0, {0}} : tester_;
    const ChildReport saved = RunAsUser(saver, [&](std::string& words) {
        words = kubrel::SaveFile(map.string(), kNewBytes).words;
        return words.empty() ? 0 : 1;
    });

    ASSERT_TRUE(saved.exited);
    EXPECT_EQ(saved.exit_code, 0) << saved.message;
    EXPECT_EQ(ReadBytes(map), kNewBytes);
    EXPECT_EQ(fs::exists(hidden), !c.removed);
    if (!c.removed) {
        EXPECT_EQ(ReadBytes(hidden), hiddens);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Owners, HiddenFile,
    ::testing::Values(
        HiddenFileCase{"the_testers_own_leftover", false, 1, false, true},
        HiddenFileCase{"roots_leftover_that_took_the_maps_owner", true, 1, false, true},
        HiddenFileCase{"another_users_file_saved_over_by_root", true, kStrangerUid, false, false},
        HiddenFileCase{"another_users_file_planted_in_a_shared_folder", false, kStrangerUid, true,
                       false}),
    [](const auto& row) { return std::string(row.param.name); });

// Another user who may read the tester's leftover holds every lock a reader
// can take on it: the leftover still counts as dead, and the next save
// removes it.
TEST_F(EdgesTest, AReadersLocksDoNotKeepALeftoverAlive) {
    if (!CanSwitchUser()) {
        GTEST_SKIP() << "another user's locks need the tests to run as root";
    }
    WriteBytes(Map(), std::vector<std::uint8_t>(274, 'o'));
    Give(Map(), tester_.uid, 0644);
    const fs::path hidden = Maps() / ".level.map.kubrel-save";
    WriteBytes(hidden, std::vector<std::uint8_t>(274, 'l'));
    Give(hidden, tester_.uid, 0644);
    ASSERT_EQ(::chmod(Maps().c_str(), 0755), 0);

    int locked[2];
    ASSERT_EQ(::pipe(locked), 0);
    files_test::UserAtWork reader(kAttacker, [&] {
        static const int fd = ::open(hidden.c_str(), O_RDONLY);
        static const bool once = [&] {
            struct flock lock {};
            lock.l_type = F_RDLCK;
            lock.l_whence = SEEK_SET;
            const bool held = fd >= 0 && ::flock(fd, LOCK_SH) == 0 &&
                              ::fcntl(fd, F_OFD_SETLK, &lock) == 0 &&
                              ::fcntl(fd, F_SETLK, &lock) == 0;
            ::write(locked[1], held ? "y" : "n", 1);
            return held;
        }();
        (void)once;
        ::pause();
    });
    ASSERT_TRUE(reader.Started());
    char held = 0;
    ASSERT_EQ(::read(locked[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');

    const ChildReport saved = SaveAsTester(Map().string());
    reader.Stop();
    ::close(locked[0]);
    ::close(locked[1]);

    ASSERT_TRUE(saved.exited);
    EXPECT_EQ(saved.exit_code, 0) << saved.message;
    EXPECT_EQ(ReadBytes(Map()), kNewBytes);
    EXPECT_FALSE(fs::exists(hidden));
}

// The system calls one save of an existing map makes, as the tester.
int CallsOfASave(const fs::path& map) {
    const ChildReport counted = RunAsUser(UnprivilegedUser(), [&](std::string& count) {
        const WatchSystemCalls watch([](std::string_view, int) { return 0; });
        const kubrel::FileError error = kubrel::SaveFile(map.string(), kNewBytes);
        count = std::to_string(WatchSystemCalls::Count());
        return error.Failed() ? 1 : 0;
    });
    return counted.exited && counted.exit_code == 0 ? std::stoi(counted.message) : -1;
}

TEST_F(EdgesTest, ASavesSystemCallsDoNotGrowWithTheFolder) {
    WriteBytes(Map(), std::vector<std::uint8_t>(274, 'o'));
    Give(Map(), tester_.uid, 0644);
    const int in_an_empty_folder = CallsOfASave(Map());
    ASSERT_GT(in_an_empty_folder, 0);

    const int folder = ::open(Maps().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    for (int entry = 0; entry < 200000; ++entry) {
        const std::string name = ".level.map.other-" + std::to_string(entry);
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ::close(fd);
    }
    ::close(folder);

    EXPECT_EQ(CallsOfASave(Map()), in_an_empty_folder);
}

} // namespace
