// What the library will not touch, and what it still reaches: the kernel's
// own files are refused without a byte read or written, a file the program may
// write but not read is not written over, and a path one byte short of the
// longest a path may be saves like any other.

#include "file_bytes.h"
#include "regular_file.h"
#include "run_as_user.h"
#include "save_file.h"
#include "temp_folder.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace test_support;

const std::vector<std::uint8_t> kNewBytes(274, 'n');

std::string Contents(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct KernelFileCase {
    const char* name;
    const char* path;
    bool own_host_name; // run in a UTS namespace of its own (root only)
};

void PrintTo(const KernelFileCase& c, std::ostream* os) {
    *os << c.name;
}

class KernelFile : public ::testing::TestWithParam<KernelFileCase> {};

// Run in a child, which may rename its own thread or its own host name should
// the save go wrong.
TEST_P(KernelFile, IsNeitherWrittenNorRead) {
    const KernelFileCase& c = GetParam();
    if (c.own_host_name && !CanSwitchUser()) {
        GTEST_SKIP() << "a host name of its own needs the tests to run as root";
    }
    const ChildReport outcome = RunInChild([&](std::string& message) {
        if (c.own_host_name && ::unshare(CLONE_NEWUTS) != 0) {
            message = "no UTS namespace";
            return 2;
        }
        const std::string before = Contents(c.path);
        const kubrel::FileError saved = kubrel::SaveFile(c.path, kNewBytes);
        const auto read = kubrel::OpenRegularFile(c.path, O_RDONLY);
        message = saved.words + " | " + (read.Ok() ? "opened" : read.Error().words);
        return Contents(c.path) == before ? 0 : 1;
    });
    ASSERT_TRUE(outcome.exited) << outcome.message;
    EXPECT_EQ(outcome.exit_code, 0) << "changed: " << outcome.message;
    EXPECT_EQ(outcome.message, "Not on an ordinary file system | Not on an ordinary file system");
}

INSTANTIATE_TEST_SUITE_P(
    Files, KernelFile,
    ::testing::Values(KernelFileCase{"own_thread_name", "/proc/self/comm", false},
                      KernelFileCase{"host_name", "/proc/sys/kernel/hostname", true},
                      KernelFileCase{"sysfs_file", "/sys/kernel/uevent_seqnum", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(KernelFolder, TakesNoNewFile) {
    EXPECT_EQ(kubrel::SaveFile("/sys/kernel/level.map", kNewBytes).words,
              "Not on an ordinary file system");
    EXPECT_FALSE(fs::exists("/sys/kernel/level.map"));
}

class OrdinaryFileTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
        fs::create_directory(Mine());
        ASSERT_EQ(::chown(Mine().c_str(), tester_.uid, tester_.gid), 0);
    }

    fs::path Mine() const { return Folder() / "mine"; }

    const TestUser tester_ = UnprivilegedUser();
};

TEST_F(OrdinaryFileTest, AFileThatCannotBeReadIsNotWrittenOver) {
    const fs::path map = Mine() / "level.map";
    const std::vector<std::uint8_t> old(274, 'o');
    WriteBytes(map, old);
    ASSERT_EQ(::chown(map.c_str(), tester_.uid, tester_.gid), 0);
    ASSERT_EQ(::chmod(map.c_str(), 0200), 0);

    const ChildReport saved = RunAsUser(tester_, [&](std::string& words) {
        words = kubrel::SaveFile(map.string(), kNewBytes).words;
        return 0;
    });

    EXPECT_EQ(saved.message, "Permission denied");
    EXPECT_EQ(ReadBytes(map), old);
}

// Folders of 200-letter names down to a path of PATH_MAX - 1 bytes, the
// longest a path may be: saved new, then replaced, then read.
TEST_F(OrdinaryFileTest, APathOneByteShortOfTheLimitSaves) {
    const ChildReport saved = RunAsUser(tester_, [&](std::string& words) {
        std::string path = Mine().string();
        int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
        const std::string step(200, 'd');
        while (path.size() + 1 + step.size() + 1 + 10 < PATH_MAX - 1) {
            if (::mkdirat(folder, step.c_str(), 0700) != 0) {
                words = "mkdirat";
                return 2;
            }
            const int next = ::openat(folder, step.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(folder);
            folder = next;
            path += "/" + step;
        }
        ::close(folder);
        path += "/" + std::string(PATH_MAX - 1 - path.size() - 1, 'm');
        if (path.size() != PATH_MAX - 1) {
            words = "the path is " + std::to_string(path.size()) + " bytes";
            return 2;
        }
        for (const char* round : {"new", "replace"}) {
            if (const kubrel::FileError error = kubrel::SaveFile(path, kNewBytes); error.Failed()) {
                words = std::string(round) + ": " + error.words;
                return 1;
            }
        }
        const auto read = kubrel::OpenRegularFile(path, O_RDONLY);
        words = read.Ok() ? std::to_string(read->status.st_size) : read.Error().words;
        return 0;
    });

    ASSERT_TRUE(saved.exited);
    EXPECT_EQ(saved.exit_code, 0) << saved.message;
    EXPECT_EQ(saved.message, "274");
}

// A map shared with one more user through its ACL, with a note in a user
// attribute: after a save by its owner it is a new file with both, and its
// group bits are what they were.
TEST_F(OrdinaryFileTest, KeepsTheAclAndUserAttributes) {
    const fs::path map = Mine() / "level.map";
    WriteBytes(map, std::vector<std::uint8_t>(274, 'o'));
    ASSERT_EQ(::chown(map.c_str(), tester_.uid, tester_.gid), 0);
    ASSERT_EQ(::chmod(map.c_str(), 0640), 0);
    if (::setxattr(map.c_str(), "user.note", "kept", 4, 0) != 0) {
        GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    }
    const std::string acl_entry = "u:" + std::to_string(kStrangerUid) + ":rw";
    ASSERT_EQ(std::system(("setfacl -m " + acl_entry + " " + map.string()).c_str()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(map.c_str(), &before), 0);

    const ChildReport saved = RunAsUser(tester_, [&](std::string& words) {
        words = kubrel::SaveFile(map.string(), kNewBytes).words;
        return 0;
    });

    EXPECT_EQ(saved.message, "");
    struct stat after {};
    ASSERT_EQ(::stat(map.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a new file";
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    std::array<char, 16> note{};
    EXPECT_EQ(::getxattr(map.c_str(), "user.note", note.data(), note.size()), 4);
    EXPECT_STREQ(note.data(), "kept");
    const std::string acl = "getfacl -cp " + map.string() +
                            " | grep -qx 'user:" + std::to_string(kStrangerUid) + ":rw-'";
    EXPECT_EQ(std::system(acl.c_str()), 0) << "the ACL entry is kept";
    EXPECT_EQ(ReadBytes(map), kNewBytes);
}

} // namespace
