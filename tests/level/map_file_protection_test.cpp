#include "row_name.h"
// Saving over a map that the file system protects: the save runs as an
// ordinary user and must neither replace what that user may not change nor
// change what other users and other names of the file see.

#include "map_file.h"
#include "private_mounts.h"
#include "run_as_user.h"
#include "sample_levels.h"
#include "temp_folder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace kubrel;

namespace {

using namespace test_support;

// Exit codes of a child that saves.
constexpr int kSaved = 0;
constexpr int kFailed = 1;

// Saves SavedLevel() to path in a child running as the user; the message is
// the reason of a failed save.
ChildReport SaveAs(const TestUser& user, const std::string& path) {
    return RunAsUser(user, [&path](std::string& reason) {
        const FileError result = WriteMapFile(path, SavedLevel());
        reason = FailureText(result);
        return !result.Failed() ? kSaved : kFailed;
    });
}

struct FileStatus {
    ino_t inode = 0;
    nlink_t links = 0;
    mode_t mode = 0; // permission, set-id and sticky bits
    uid_t owner = 0;
    gid_t group = 0;
};

FileStatus StatusOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {st.st_ino, st.st_nlink, st.st_mode & 07777, st.st_uid, st.st_gid};
}

// The old map: a record with bytes after it, so that a write in place that
// does not cut the file shows.
std::vector<std::uint8_t> OldMap() {
    std::vector<std::uint8_t> bytes = RecordOf(EditingLevel());
    bytes.insert(bytes.end(), 50, 0xAB);
    return bytes;
}

// The test folder, open to the tester, holds the folder "maps" in which the map
// "level.map" is saved.
class ProtectedMapTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
        fs::create_directory(Maps());
    }

    fs::path Maps() const { return Folder() / "maps"; }
    fs::path Map() const { return Maps() / "level.map"; }

    static void Give(const fs::path& path, uid_t owner, gid_t group, mode_t mode) {
        ASSERT_EQ(::chown(path.c_str(), owner, group), 0) << std::strerror(errno) << path;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0) << std::strerror(errno) << path;
    }

    const TestUser tester_ = UnprivilegedUser();
};

enum class Owner {
    Tester,              // the tester and the tester's primary group
    TesterInSharedGroup, // the tester and another group the tester is in
    Stranger,            // another user and a group the tester is in
};

enum class Outcome { Refused, Replaced, WrittenInPlace };

struct ProtectionCase {
    const char* name;
    mode_t folderMode;
    bool sharedFolder; // the folder belongs to root, not to the tester
    Owner owner;
    mode_t fileMode;
    bool secondName; // the map has a second hard link, "other.map"
    Outcome outcome;
    mode_t modeAfter;
    const char* reason = ""; // of a refusal
};

void PrintTo(const ProtectionCase& c, std::ostream* os) {
    *os << c.name;
}

class MapProtectionTest : public ProtectedMapTest,
                          public ::testing::WithParamInterface<ProtectionCase> {
protected:
    void SetUp() override {
        ProtectedMapTest::SetUp();
        const ProtectionCase& c = GetParam();
        if ((c.owner != Owner::Tester || c.sharedFolder) && !CanSwitchUser()) {
            GTEST_SKIP() << "files of another user or group need the tests to run as root";
        }
        WriteBytes(Map(), OldMap());
        if (c.secondName) {
            fs::create_hard_link(Map(), Maps() / "other.map");
        }
        if (CanSwitchUser()) {
            const uid_t owner = c.owner == Owner::Stranger ? kStrangerUid : tester_.uid;
            const gid_t group = c.owner == Owner::Tester ? tester_.gid : kSharedGid;
            Give(Map(), owner, group, c.fileMode);
            Give(Maps(), c.sharedFolder ? 0 : tester_.uid, c.sharedFolder ? 0 : tester_.gid,
                 c.folderMode);
        } else {
            ASSERT_EQ(::chmod(Map().c_str(), c.fileMode), 0);
            ASSERT_EQ(::chmod(Maps().c_str(), c.folderMode), 0);
        }
        before_ = StatusOf(Map());
        ASSERT_EQ(before_.mode, c.fileMode);
    }

    void TearDown() override {
        ::chmod(Maps().c_str(), 0755); // lets a tester who is not root clean up
        ProtectedMapTest::TearDown();
    }

    FileStatus before_;
};

TEST_P(MapProtectionTest, KeepsWhatTheFileSystemProtects) {
    const ProtectionCase& c = GetParam();
    const std::set<std::string> names = ListFolder(Maps());

    const ChildReport child = SaveAs(tester_, Map().string());

    ASSERT_TRUE(child.started);
    ASSERT_FALSE(child.timed_out);
    ASSERT_TRUE(child.exited) << "the save died from a signal";
    ASSERT_NE(child.exit_code, kCannotSwitchUser) << child.message;
    const FileStatus after = StatusOf(Map());
    EXPECT_EQ(ListFolder(Maps()), names) << "a temporary file was left, or a name lost";
    EXPECT_EQ(after.owner, before_.owner);
    EXPECT_EQ(after.group, before_.group);
    EXPECT_EQ(after.mode, c.modeAfter);
    EXPECT_EQ(after.links, before_.links);
    switch (c.outcome) {
    case Outcome::Refused:
        EXPECT_EQ(child.exit_code, kFailed);
        EXPECT_EQ(child.message, c.reason);
        EXPECT_EQ(ReadBytes(Map()), OldMap());
        EXPECT_EQ(after.inode, before_.inode);
        break;
    case Outcome::Replaced:
        EXPECT_EQ(child.exit_code, kSaved) << child.message;
        EXPECT_EQ(ReadBytes(Map()), RecordOf(SavedLevel()));
        EXPECT_NE(after.inode, before_.inode) << "written in place, not replaced whole";
        break;
    case Outcome::WrittenInPlace:
        EXPECT_EQ(child.exit_code, kSaved) << child.message;
        EXPECT_EQ(ReadBytes(Map()), RecordOf(SavedLevel()));
        EXPECT_EQ(after.inode, before_.inode) << "replaced by another file";
        break;
    }
    if (c.secondName) {
        EXPECT_EQ(ReadBytes(Maps() / "other.map"), ReadBytes(Map()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MapProtectionTest,
    ::testing::Values(
        ProtectionCase{"OrdinaryMap", 0755, false, Owner::Tester, 0640, false, Outcome::Replaced,
                       0640},
        ProtectionCase{"SetIdAndStickyBitsAreDropped", 0755, false, Owner::Tester, 07755, false,
                       Outcome::Replaced, 0755},
        ProtectionCase{"GroupKeptThroughTheTestersOtherGroup", 0755, false,
                       Owner::TesterInSharedGroup, 0660, false, Outcome::Replaced, 0660},
        ProtectionCase{"WriteProtectedMap", 0755, false, Owner::Tester, 0444, false,
                       Outcome::Refused, 0444, "Permission denied"},
        ProtectionCase{"AnotherUsersMapWithoutGroupWrite", 0755, false, Owner::Stranger, 0644,
                       false, Outcome::Refused, 0644, "Permission denied"},
        ProtectionCase{"FolderTakesNoNewFile", 0555, false, Owner::Tester, 0644, false,
                       Outcome::WrittenInPlace, 0644},
        ProtectionCase{"SecondHardLink", 0755, false, Owner::Tester, 0644, true,
                       Outcome::WrittenInPlace, 0644},
        ProtectionCase{"AnotherUsersGroupWritableMap", 0755, false, Owner::Stranger, 0664, false,
                       Outcome::WrittenInPlace, 0664},
        // The kernel's protected_regular rule: another user's file in a
        // sticky folder open to all is not the saver's to write.
        ProtectionCase{"AnotherUsersMapInASharedStickyFolder", 01777, true, Owner::Stranger, 0664,
                       false, Outcome::Refused, 0664, "Permission denied"},
        ProtectionCase{"OwnMapInASharedStickyFolder", 01777, true, Owner::Tester, 0644, false,
                       Outcome::Replaced, 0644}),
    RowName<ProtectionCase>);

TEST_F(ProtectedMapTest, NewMapInAFolderThatTakesNoNewFileIsRefused) {
    if (CanSwitchUser()) {
        Give(Maps(), tester_.uid, tester_.gid, 0555);
    } else {
        ASSERT_EQ(::chmod(Maps().c_str(), 0555), 0);
    }

    const ChildReport child = SaveAs(tester_, Map().string());
    ::chmod(Maps().c_str(), 0755);

    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.exit_code, kFailed);
    EXPECT_EQ(child.message, "Permission denied");
    EXPECT_EQ(ListFolder(Maps()), std::set<std::string>{});
}

// The name a link gives the map is kept; a link into a folder that takes no
// new file saves the map it names in place.
TEST_F(ProtectedMapTest, LinkToAMapInAFolderThatTakesNoNewFile) {
    WriteBytes(Map(), OldMap());
    const fs::path link = Folder() / "link.map";
    fs::create_symlink(Map(), link);
    if (CanSwitchUser()) {
        Give(Map(), tester_.uid, tester_.gid, 0644);
        Give(Maps(), tester_.uid, tester_.gid, 0555);
        ASSERT_EQ(::lchown(link.c_str(), tester_.uid, tester_.gid), 0);
    } else {
        ASSERT_EQ(::chmod(Maps().c_str(), 0555), 0);
    }
    const FileStatus before = StatusOf(Map());

    const ChildReport child = SaveAs(tester_, link.string());
    ::chmod(Maps().c_str(), 0755);

    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.exit_code, kSaved) << child.message;
    EXPECT_EQ(ReadBytes(Map()), RecordOf(SavedLevel()));
    EXPECT_EQ(StatusOf(Map()).inode, before.inode);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(ListFolder(Maps()), std::set<std::string>{"level.map"});
}

// Saves in a child with a private mount namespace, on a scratch tmpfs mounted
// on Mount(); a failure is reported in the child's message. Skips where the
// machine gives the tests no mounts of their own.
class MountedMapTest : public TempFolderTest {
protected:
    fs::path Mount() const { return Folder() / "mnt"; }

    void RunOnScratchMountOrSkip(const std::function<int(std::string&)>& body) {
        fs::create_directory(Mount());
        const ChildReport child = RunWithPrivateMounts([&](std::string& message) {
            if (const int error = MountScratchFileSystem(Mount()); error != 0) {
                message = std::string("cannot mount a tmpfs: ") + std::strerror(error);
                return kNoPrivateMounts;
            }
            return body(message);
        });
        ASSERT_TRUE(child.started);
        ASSERT_FALSE(child.timed_out);
        ASSERT_TRUE(child.exited) << "the child died from a signal";
        if (child.exit_code == kNoPrivateMounts) {
            GTEST_SKIP() << "this machine gives the tests no mounts of their own: "
                         << child.message;
        }
        EXPECT_EQ(child.exit_code, 0) << child.message;
    }
};

// Collects what differs from what was expected, for the child's message.
struct Findings {
    std::string text;
    void Expect(bool holds, const std::string& what) {
        if (!holds) {
            text += what + "; ";
        }
    }
    int ExitCode() const { return text.empty() ? 0 : 1; }
};

TEST_F(MountedMapTest, ReadOnlyFileSystemGivesItsOwnReason) {
    const fs::path mount = Mount();
    RunOnScratchMountOrSkip([&mount](std::string& message) {
        WriteBytes(mount / "level.map", OldMap());
        if (const int error = RemountReadOnly(mount); error != 0) {
            message = std::string("cannot remount read-only: ") + std::strerror(error);
            return kNoPrivateMounts;
        }
        const FileError over = WriteMapFile((mount / "level.map").string(), SavedLevel());
        const FileError fresh = WriteMapFile((mount / "new.map").string(), SavedLevel());
        Findings found;
        found.Expect(over.Failed() && FailureText(over) == "Read-only file system",
                     "saving over a map: " + FailureText(over));
        found.Expect(fresh.Failed() && FailureText(fresh) == "Read-only file system",
                     "saving a new map: " + FailureText(fresh));
        found.Expect(ReadBytes(mount / "level.map") == OldMap(), "the old map changed");
        found.Expect(ListFolder(mount) == std::set<std::string>{"level.map"}, "files were added");
        message = found.text;
        return found.ExitCode();
    });
}

// A map mounted over another file (a bind mount, as containers give single
// files) cannot be renamed over; it is written in place, through the mount.
TEST_F(MountedMapTest, MapMountedOnItsOwnIsWrittenInPlace) {
    const fs::path mount = Mount();
    RunOnScratchMountOrSkip([&mount](std::string& message) {
        WriteBytes(mount / "source.map", OldMap());
        WriteBytes(mount / "level.map", {});
        if (const int error = BindFile(mount / "source.map", mount / "level.map"); error != 0) {
            message = std::string("cannot bind a file: ") + std::strerror(error);
            return kNoPrivateMounts;
        }
        const FileError result = WriteMapFile((mount / "level.map").string(), SavedLevel());
        Findings found;
        found.Expect(!result.Failed(), "the save failed: " + FailureText(result));
        found.Expect(ReadBytes(mount / "source.map") == RecordOf(SavedLevel()),
                     "the mounted file does not hold the new map");
        found.Expect(ListFolder(mount) == std::set<std::string>{"level.map", "source.map"},
                     "a temporary file was left");
        message = found.text;
        return found.ExitCode();
    });
}

} // namespace
