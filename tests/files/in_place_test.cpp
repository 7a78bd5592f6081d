// Writes in place are all or nothing, or say what the file holds: under a
// file-size limit too small for the map, when a write fails part of the way,
// when putting the old bytes back fails too, and when the flush fails after
// the new bytes are in. And a failure that is not one of the contract's
// reasons (a full disk, a failing one) never turns a save into a write in
// place.

#include "file_bytes.h"
#include "run_as_user.h"
#include "save_file.h"
#include "system_calls.h"
#include "temp_folder.h"
#include "watched_system_calls.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace test_support;

const std::vector<std::uint8_t> kOldBytes(300, 'o'); // longer than the new: the cut shows
const std::vector<std::uint8_t> kNewBytes(274, 'n');

// Why the map is written in place.
enum class InPlacePath { HardLink, ClosedFolder, AnotherUsersMap, EmptyFileFilled };

struct LimitCase {
    const char* name;
    InPlacePath path;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class InPlaceTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
        fs::create_directory(Maps());
        ASSERT_EQ(::chown(Maps().c_str(), tester_.uid, tester_.gid), 0);
    }
    void TearDown() override {
        ::chmod(Maps().c_str(), 0755);
        TempFolderTest::TearDown();
    }

    fs::path Maps() const { return Folder() / "maps"; }
    fs::path Map() const { return Maps() / "level.map"; }

    // Lays out the map so that a save takes the path; gives its old bytes.
    std::vector<std::uint8_t> Prepare(InPlacePath path) {
        const bool empty = path == InPlacePath::EmptyFileFilled;
        const std::vector<std::uint8_t> old = empty ? std::vector<std::uint8_t>{} : kOldBytes;
        WriteBytes(Map(), old);
        const bool strangers = path == InPlacePath::AnotherUsersMap;
        EXPECT_EQ(::chown(Map().c_str(), strangers ? kStrangerUid : tester_.uid,
                          strangers ? kSharedGid : tester_.gid),
                  0);
        EXPECT_EQ(::chmod(Map().c_str(), strangers ? 0664 : 0644), 0);
        if (path == InPlacePath::HardLink) {
            fs::create_hard_link(Map(), Maps() / "other.map");
        }
        if (path == InPlacePath::ClosedFolder) {
            EXPECT_EQ(::chmod(Maps().c_str(), 0555), 0);
        }
        return old;
    }

    static kubrel::SaveOptions OptionsFor(InPlacePath path) {
        kubrel::SaveOptions options;
        options.fill_empty_in_place = path == InPlacePath::EmptyFileFilled;
        return options;
    }

    const TestUser tester_ = UnprivilegedUser();
};

class InPlaceUnderSizeLimit : public InPlaceTest,
                              public ::testing::WithParamInterface<LimitCase> {};

TEST_P(InPlaceUnderSizeLimit, RefusesBeforeAByteIsWritten) {
    const LimitCase& c = GetParam();
    if (!CanSwitchUser() && c.path == InPlacePath::AnotherUsersMap) {
        GTEST_SKIP() << "another user's map needs the tests to run as root";
    }
    const std::vector<std::uint8_t> old = Prepare(c.path);
    struct stat before {};
    ASSERT_EQ(::stat(Map().c_str(), &before), 0);

    // SIGXFSZ is left to end the child, as it would end the program, should a
    // write go past the limit.
    const ChildReport saved = RunAsUser(tester_, [&](std::string& words) {
        const rlimit limit{100, 100};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        const kubrel::FileError error =
            kubrel::SaveFile(Map().string(), kNewBytes, OptionsFor(c.path));
        words = error.words;
        return error.Failed() ? 1 : 0;
    });

    ASSERT_TRUE(saved.exited) << "killed by the size limit";
    EXPECT_EQ(saved.exit_code, 1);
    EXPECT_EQ(saved.message, "File too large");
    EXPECT_EQ(ReadBytes(Map()), old) << "the whole old map";
    struct stat after {};
    ASSERT_EQ(::stat(Map().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, InPlaceUnderSizeLimit,
    ::testing::Values(LimitCase{"hard_link", InPlacePath::HardLink},
                      LimitCase{"closed_folder", InPlacePath::ClosedFolder},
                      LimitCase{"another_users_map", InPlacePath::AnotherUsersMap},
                      LimitCase{"empty_file_filled", InPlacePath::EmptyFileFilled}),
    [](const auto& row) { return std::string(row.param.name); });

enum class Holds { Old, New, TheFirst100NewBytes };

std::vector<std::uint8_t> BytesOf(Holds holds) {
    if (holds != Holds::TheFirst100NewBytes) {
        return holds == Holds::New ? kNewBytes : kOldBytes;
    }
    std::vector<std::uint8_t> damaged = kOldBytes;
    std::copy(kNewBytes.begin(), kNewBytes.begin() + 100, damaged.begin());
    return damaged;
}

// How a failing write in place goes: the n-th pwrite writes only part of its
// bytes, or fails; the n-th fsync fails.
struct FaultCase {
    const char* name;
    bool first_write_short; // the first pwrite lands only 100 bytes
    int failing_pwrites;    // the pwrites after that which fail with ENOSPC
    bool fsync_fails;       // the first fsync fails with EIO
    const char* words;      // FailureText's
    kubrel::TargetState target;
    Holds holds;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

namespace fault {
inline const FaultCase* current = nullptr;
inline int pwrites = 0;
inline int fsyncs = 0;

ssize_t Pwrite(int fd, const void* bytes, size_t count, off_t offset) {
    ++pwrites;
    if (current->first_write_short && pwrites == 1) {
        return kubrel::RealSystemCalls().pwrite(fd, bytes, std::min<size_t>(count, 100), offset);
    }
    if (pwrites - (current->first_write_short ? 1 : 0) <= current->failing_pwrites) {
        errno = ENOSPC;
        return -1;
    }
    return kubrel::RealSystemCalls().pwrite(fd, bytes, count, offset);
}

int Fsync(int fd) {
    if (current->fsync_fails && ++fsyncs == 1) {
        errno = EIO;
        return -1;
    }
    return kubrel::RealSystemCalls().fsync(fd);
}
} // namespace fault

class InPlaceFault : public InPlaceTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(InPlaceFault, LeavesTheOldOrTheNewMapAndSaysWhich) {
    const FaultCase& c = GetParam();
    Prepare(InPlacePath::HardLink);

    const ChildReport saved = RunAsUser(tester_, [&](std::string& words) {
        fault::current = &c;
        kubrel::SystemCalls calls = kubrel::RealSystemCalls();
        calls.pwrite = fault::Pwrite;
        calls.fsync = fault::Fsync;
        const kubrel::ScopedSystemCalls faults(calls);
        const kubrel::FileError error = kubrel::SaveFile(Map().string(), kNewBytes);
        words = kubrel::FailureText(error);
        return static_cast<int>(error.target);
    });

    ASSERT_TRUE(saved.exited) << saved.message;
    EXPECT_EQ(saved.message, c.words);
    EXPECT_EQ(saved.exit_code, static_cast<int>(c.target));
    EXPECT_EQ(ReadBytes(Map()), BytesOf(c.holds));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InPlaceFault,
    ::testing::Values(
        FaultCase{"write_fails", false, 1, false, "No space left on device",
                  kubrel::TargetState::AsItWas, Holds::Old},
        FaultCase{"write_stops_part_of_the_way", true, 1, false, "No space left on device",
                  kubrel::TargetState::AsItWas, Holds::Old},
        FaultCase{"putting_back_fails_too", true, 2, false,
                  "No space left on device; the file is damaged: its old bytes could not be put "
                  "back (No space left on device)",
                  kubrel::TargetState::Damaged, Holds::TheFirst100NewBytes},
        FaultCase{"flush_fails_after_the_write", false, 0, true,
                  "Input/output error; the new bytes are in, but may not be on disk",
                  kubrel::TargetState::NewBytesUnsure, Holds::New}),
    [](const auto& row) { return std::string(row.param.name); });

// A save over an ordinary map whose new file cannot be made or given the old
// one's mode for a reason that is no reason to write in place: it fails, and
// the map keeps its bytes and its inode.
struct TransientCase {
    const char* name;
    const char* call;
    int error;
    bool named; // the file system has no unnamed files
};

void PrintTo(const TransientCase& c, std::ostream* os) {
    *os << c.name;
}

class TransientFailure : public InPlaceTest, public ::testing::WithParamInterface<TransientCase> {};

int OpenWithoutUnnamedFiles(int dirfd, const char* name, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return kubrel::RealSystemCalls().openat(dirfd, name, flags, mode);
}

TEST_P(TransientFailure, FailsTheSaveAndNeverWritesInPlace) {
    const TransientCase& c = GetParam();
    Prepare(InPlacePath::HardLink);
    fs::remove(Maps() / "other.map"); // one link: an ordinary replace
    struct stat before {};
    ASSERT_EQ(::stat(Map().c_str(), &before), 0);

    const ChildReport saved = RunAsUser(tester_, [&](std::string& words) {
        std::optional<kubrel::ScopedSystemCalls> named;
        if (c.named) {
            kubrel::SystemCalls calls = kubrel::RealSystemCalls();
            calls.openat = OpenWithoutUnnamedFiles;
            named.emplace(calls);
        }
        bool creating = false;
        const WatchSystemCalls watch([&](std::string_view name, int) {
            // Only the new file's creation and its own steps fail.
            if (name == "statx") {
                creating = true;
            }
            return creating && name == c.call ? c.error : 0;
        });
        words = kubrel::SaveFile(Map().string(), kNewBytes).words;
        return 0;
    });

    ASSERT_TRUE(saved.exited) << saved.message;
    EXPECT_EQ(saved.message, kubrel::ErrorFromCode(c.error).words);
    EXPECT_EQ(ReadBytes(Map()), kOldBytes);
    struct stat after {};
    ASSERT_EQ(::stat(Map().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ListFolder(Maps()), (std::set<std::string>{"level.map"}));
}

INSTANTIATE_TEST_SUITE_P(
    Errors, TransientFailure,
    ::testing::Values(TransientCase{"no_space_for_an_unnamed_file", "openat", ENOSPC, false},
                      TransientCase{"no_space_for_a_named_file", "openat", ENOSPC, true},
                      TransientCase{"quota_full", "openat", EDQUOT, false},
                      TransientCase{"io_error_on_fchmod", "fchmod", EIO, false},
                      TransientCase{"interrupted_fstat", "fstat", EINTR, false},
                      TransientCase{"io_error_on_fchmod_of_a_named_file", "fchmod", EIO, true}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
