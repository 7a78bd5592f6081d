// A file system with no inode left takes no new file, yet its maps can still
// be written in place. The save must not take that road: a disk that is full
// (of blocks or of inodes) is a failure, and the old map stays whole.

#include "crash_levels.h"
#include "file_bytes.h"
#include "map_file.h"
#include "private_mounts.h"
#include "temp_folder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kubrel;

namespace {

using namespace test_support;

// Mounts a tmpfs of few inodes on the folder; returns 0 or the errno.
int MountFewInodes(const fs::path& folder) {
    return ::mount("kubrel-test", folder.c_str(), "tmpfs", 0, "size=64k,nr_inodes=8,mode=0755") == 0
               ? 0
               : errno;
}

// Makes empty files in the folder until the file system takes no more;
// returns the errno that stopped it.
int UseUpInodes(const fs::path& folder) {
    for (int i = 0;; ++i) {
        const std::string name = (folder / ("filler" + std::to_string(i))).string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            return errno;
        }
        ::close(fd);
    }
}

class InodeExhaustion : public TempFolderTest {};

TEST_F(InodeExhaustion, SaveOverAMapFailsAndLeavesTheOldBytes) {
    const fs::path mount = Folder() / "mnt";
    fs::create_directory(mount);
    const ChildReport child = RunWithPrivateMounts([&mount](std::string& message) {
        if (const int error = MountFewInodes(mount); error != 0) {
            message = std::string("cannot mount a tmpfs: ") + std::strerror(error);
            return kNoPrivateMounts;
        }
        const fs::path map = mount / "level.map";
        WriteBytes(map, crash_test::OldRecord());
        struct stat before {};
        ::stat(map.c_str(), &before);
        if (const int error = UseUpInodes(mount); error != ENOSPC) {
            message = std::string("filling the inodes stopped with ") + std::strerror(error);
            return 1;
        }
        const FileError result = WriteMapFile(map.string(), crash_test::NewLevel());
        struct stat after {};
        ::stat(map.c_str(), &after);
        if (!result.Failed() || FailureText(result) != "No space left on device") {
            message +=
                "the save gave " + (!result.Failed() ? "success" : FailureText(result)) + "; ";
        }
        if (ReadBytes(map) != crash_test::OldRecord() || after.st_ino != before.st_ino) {
            message += "the old map was not left as it was; ";
        }
        return message.empty() ? 0 : 1;
    });
    ASSERT_TRUE(child.started);
    ASSERT_TRUE(child.exited) << "the child died from a signal or ran too long";
    if (child.exit_code == kNoPrivateMounts) {
        GTEST_SKIP() << "this machine gives the tests no mounts of their own: " << child.message;
    }
    EXPECT_EQ(child.exit_code, 0) << child.message;
}

} // namespace
