// Saving in a folder that other users share: another user's links are not
// followed where the kernel would not follow them, names swapped while saving
// never make the save write elsewhere, and a private file's new bytes are
// never readable by another user, not even for a moment.

#include "file_bytes.h"
#include "run_as_user.h"
#include "save_file.h"
#include "system_calls.h"
#include "temp_folder.h"
#include "users_at_work.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace test_support;
using files_test::UserAtWork;

const std::vector<std::uint8_t> kVictimBytes(100, 'v');
const std::vector<std::uint8_t> kNewBytes(274, 'n');

// The attacker: another user, not in the tester's groups.
const TestUser kAttacker{kStrangerUid, kStrangerUid, {kStrangerUid}};

// Saves kNewBytes at path as the tester; the message is the failure's words.
ChildReport SaveAsTester(const std::string& path) {
    return RunAsUser(UnprivilegedUser(), [&path](std::string& words) {
        const kubrel::FileError error = kubrel::SaveFile(path, kNewBytes);
        words = error.words;
        return error.Failed() ? 1 : 0;
    });
}

// The test folder holds the tester's own file "victim" (not a map) and the
// folder "shared", sticky and open to everyone, like /tmp.
class SharedFolderTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        if (!CanSwitchUser()) {
            GTEST_SKIP() << "another user's links need the tests to run as root";
        }
        ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
        fs::create_directory(Shared());
        ASSERT_EQ(::chmod(Shared().c_str(), 01777), 0);
        WriteBytes(Victim(), kVictimBytes);
        ASSERT_EQ(::chown(Victim().c_str(), tester_.uid, tester_.gid), 0);
    }

    fs::path Shared() const { return Folder() / "shared"; }
    fs::path Victim() const { return Folder() / "victim"; }

    static void LinkAs(uid_t owner, const fs::path& target, const fs::path& link) {
        fs::create_symlink(target, link);
        ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0) << std::strerror(errno);
    }

    const TestUser tester_ = UnprivilegedUser();
};

struct LinkCase {
    const char* name;
    bool attackers; // the link is the attacker's, else the tester's own
    bool dangling;  // it names "new.map" beside the victim, which does not exist
    bool refused;
};

void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

class SharedFolderLink : public SharedFolderTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SharedFolderLink, IsFollowedOnlyWhereTheKernelWouldFollowIt) {
    const LinkCase& c = GetParam();
    const fs::path named = c.dangling ? Folder() / "new.map" : Victim();
    if (c.dangling) {
        ASSERT_EQ(::chmod(Folder().c_str(), 0777), 0); // the tester may create it
    }
    const fs::path link = Shared() / "level.map";
    LinkAs(c.attackers ? kStrangerUid : tester_.uid, named, link);

    const ChildReport saved = SaveAsTester(link.string());

    ASSERT_TRUE(saved.exited) << saved.message;
    if (c.refused) {
        EXPECT_EQ(saved.exit_code, 1);
        EXPECT_EQ(saved.message, "Permission denied");
        EXPECT_EQ(ReadBytes(Victim()), kVictimBytes);
        EXPECT_FALSE(fs::exists(Folder() / "new.map"));
        EXPECT_TRUE(fs::is_symlink(link));
    } else {
        EXPECT_EQ(saved.exit_code, 0) << saved.message;
        EXPECT_EQ(ReadBytes(named), kNewBytes);
        EXPECT_TRUE(fs::is_symlink(link)) << "the link stays";
    }
}

INSTANTIATE_TEST_SUITE_P(Links, SharedFolderLink,
                         ::testing::Values(LinkCase{"attackers_link_to_the_users_file", true, false,
                                                    true},
                                           LinkCase{"attackers_dangling_link", true, true, true},
                                           LinkCase{"users_own_link", false, false, false},
                                           LinkCase{"users_own_dangling_link", false, true, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// The attacker swaps "level.map" between a map of its own, which the tester
// may write, and a link to the tester's file, as fast as it can, while the
// tester saves over and over: the tester's file is never written.
TEST_F(SharedFolderTest, ANameSwappedWhileSavingNeverSendsTheSaveElsewhere) {
    const fs::path map = Shared() / "level.map";
    const fs::path spare = Shared() / "spare";
    WriteBytes(map, std::vector<std::uint8_t>(274, 'b'));
    ASSERT_EQ(::chown(map.c_str(), kStrangerUid, kStrangerUid), 0);
    ASSERT_EQ(::chmod(map.c_str(), 0666), 0);
    LinkAs(kStrangerUid, Victim(), spare);

    UserAtWork attacker(kAttacker, [&] {
        ::renameat2(AT_FDCWD, map.c_str(), AT_FDCWD, spare.c_str(), RENAME_EXCHANGE);
    });
    ASSERT_TRUE(attacker.Started());
    const ChildReport saves = RunAsUser(
        UnprivilegedUser(),
        [&](std::string& counts) {
            int saved = 0;
            for (int round = 0; round < 300; ++round) {
                saved += kubrel::SaveFile(map.string(), kNewBytes).Failed() ? 0 : 1;
            }
            counts = std::to_string(saved) + " of 300 saved";
            return 0;
        },
        std::chrono::seconds(120));
    attacker.Stop();

    ASSERT_TRUE(saves.exited) << saves.message;
    EXPECT_EQ(ReadBytes(Victim()), kVictimBytes) << saves.message;
    std::cout << "[          ] " << saves.message << '\n';
}

// A watcher of the attacker's opens every file that appears in the folder of
// the tester's private map and reads what it can, while the tester saves.
class PrivateMapWatched : public SharedFolderTest, public ::testing::WithParamInterface<bool> {};

// Makes the file library believe the file system has no unnamed files.
int OpenWithoutUnnamedFiles(int dirfd, const char* name, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return kubrel::RealSystemCalls().openat(dirfd, name, flags, mode);
}

TEST_P(PrivateMapWatched, NeverShowsTheNewBytesToAnotherUser) {
    const bool unnamed = GetParam();
    const fs::path maps = Folder() / "maps";
    fs::create_directory(maps);
    ASSERT_EQ(::chown(maps.c_str(), tester_.uid, tester_.gid), 0);
    const fs::path map = maps / "level.map";
    WriteBytes(map, std::vector<std::uint8_t>(274, 'o'));
    ASSERT_EQ(::chown(map.c_str(), tester_.uid, tester_.gid), 0);
    ASSERT_EQ(::chmod(map.c_str(), 0600), 0);

    int seen[2];
    ASSERT_EQ(::pipe2(seen, O_CLOEXEC | O_NONBLOCK), 0);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    UserAtWork watcher(kAttacker, [&] {
        static const bool added = ::inotify_add_watch(watch, maps.c_str(), IN_CREATE) >= 0;
        alignas(inotify_event) std::array<char, 4096> events{};
        const ssize_t got = ::read(watch, events.data(), events.size());
        for (ssize_t at = 0; added && at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
            const int fd = ::open((maps / event->name).c_str(), O_RDONLY | O_NONBLOCK);
            std::array<char, 512> bytes{};
            if (fd >= 0 && ::read(fd, bytes.data(), bytes.size()) > 0) {
                ::write(seen[1], "x", 1);
            }
            if (fd >= 0) {
                ::close(fd);
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    });
    ASSERT_TRUE(watcher.Started());
    ::usleep(100000); // the watch is in place
    const ChildReport saves = RunAsUser(
        UnprivilegedUser(),
        [&](std::string& words) {
            std::optional<kubrel::ScopedSystemCalls> named;
            if (!unnamed) {
                kubrel::SystemCalls calls = kubrel::RealSystemCalls();
                calls.openat = OpenWithoutUnnamedFiles;
                named.emplace(calls);
            }
            for (int round = 0; round < 200; ++round) {
                if (kubrel::FileError error = kubrel::SaveFile(map.string(), kNewBytes);
                    error.Failed()) {
                    words = error.words;
                    return 1;
                }
            }
            return 0;
        },
        std::chrono::seconds(120));
    ::usleep(100000); // the last events are read
    watcher.Stop();

    ASSERT_TRUE(saves.exited);
    EXPECT_EQ(saves.exit_code, 0) << saves.message;
    char byte = 0;
    EXPECT_EQ(::read(seen[0], &byte, 1), -1) << "the watcher read a new file's bytes";
    EXPECT_EQ(ReadBytes(map), kNewBytes);
    struct stat status {};
    ASSERT_EQ(::stat(map.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    ::close(seen[0]);
    ::close(seen[1]);
    ::close(watch);
}

INSTANTIATE_TEST_SUITE_P(Temporaries, PrivateMapWatched, ::testing::Values(true, false),
                         [](const auto& row) {
                             return std::string(row.param ? "unnamed" : "named_0600");
                         });

} // namespace
