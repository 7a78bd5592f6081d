// A save killed at any of its system calls leaves the old map or the new one
// and at most one leftover of its own naming, which the next save removes.

#include "file_bytes.h"
#include "run_as_user.h"
#include "save_file.h"
#include "system_calls.h"
#include "temp_folder.h"
#include "watched_system_calls.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace test_support;

// All three byte sets are 274 bytes long and differ only in their letter, so only a full
// comparison tells which save's bytes the map holds.
const std::vector<std::uint8_t> kOldBytes(274, 'o');
const std::vector<std::uint8_t> kNewBytes(274, 'n');
const std::vector<std::uint8_t> kLaterBytes(274, 'l');
// The exit code of a child ended at the chosen call; it differs from the 0 and 1 a finished save
// returns.
constexpr int kKilled = 99;

enum class SavePath { NewMap, Replace, ReplaceWithNamedFile, InPlace };

struct KillCase {
    const char* name;
    SavePath path;
};

void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.name;
}

// The whole O_TMPFILE mask is compared because that flag includes O_DIRECTORY's bit, so an open
// with only O_DIRECTORY still reaches the real openat.
int OpenWithoutUnnamedFiles(int dirfd, const char* name, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return kubrel::RealSystemCalls().openat(dirfd, name, flags, mode);
}

class KilledSave : public TempFolderTest, public ::testing::WithParamInterface<KillCase> {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
        fs::create_directory(Maps());
        ASSERT_EQ(::chown(Maps().c_str(), tester_.uid, tester_.gid), 0);
    }

    fs::path Maps() const { return Folder() / "maps"; }
    fs::path Map() const { return Maps() / "level.map"; }

    // Empties the folder first, since each round follows a killed save and a later one; NewMap
    // leaves it empty.
    void Prepare() {
        for (const auto& entry : fs::directory_iterator(Maps())) {
            fs::remove(entry.path());
        }
        if (GetParam().path == SavePath::NewMap) {
            return;
        }
        WriteBytes(Map(), kOldBytes);
        ASSERT_EQ(::chown(Map().c_str(), tester_.uid, tester_.gid), 0);
        if (GetParam().path == SavePath::InPlace) {
            fs::create_hard_link(Map(), Maps() / "other.map");
        }
    }

    // Saves bytes as the tester; with kill_at, ends the child at that call.
    ChildReport Save(const std::vector<std::uint8_t>& bytes, int kill_at = 0) {
        return RunAsUser(tester_, [&](std::string& words) {
            std::optional<kubrel::ScopedSystemCalls> named;
            if (GetParam().path == SavePath::ReplaceWithNamedFile) {
                kubrel::SystemCalls calls = kubrel::RealSystemCalls();
                calls.openat = OpenWithoutUnnamedFiles;
                named.emplace(calls);
            }
            // ::_exit ends the child at once, running no destructors, so the files stay as a kill
            // at that call would leave them; returning 0 lets the call go ahead.
            const WatchSystemCalls watch([kill_at](std::string_view, int call) {
                if (call == kill_at) {
                    ::_exit(kKilled);
                }
                return 0;
            });
            const kubrel::FileError error = kubrel::SaveFile(Map().string(), bytes);
            words = error.words;
            return error.Failed() ? 1 : 0;
        });
    }

    // The names in the folder besides the map and its other link.
    std::set<std::string> Leftovers() const {
        std::set<std::string> names = ListFolder(Maps());
        names.erase("level.map");
        names.erase("other.map");
        return names;
    }

    const TestUser tester_ = UnprivilegedUser();
};

TEST_P(KilledSave, LeavesOldOrNewAndAtMostOneLeftoverThatTheNextSaveRemoves) {
    const bool new_map = GetParam().path == SavePath::NewMap;
    int kill_at = 1;
    // Kills the save at call 1, then 2, and so on, each time on a freshly prepared folder, until a
    // save ends on its own before reaching kill_at.
    for (; kill_at < 500; ++kill_at) {
        Prepare();
        const ChildReport killed = Save(kNewBytes, kill_at);
        ASSERT_TRUE(killed.exited) << "at call " << kill_at;
        // Exit 0 means the save made fewer than kill_at calls and finished, so the map holds
        // kNewBytes; a failed save exits 1 and stops the test below.
        if (killed.exit_code == 0) {
            break; // the save ended before that call
        }
        ASSERT_EQ(killed.exit_code, kKilled) << killed.message;

        // Only a new map may be missing, killed before its new file got the name.
        if (fs::exists(Map())) {
            const std::vector<std::uint8_t> bytes = ReadBytes(Map());
            EXPECT_TRUE(bytes == kNewBytes || (!new_map && bytes == kOldBytes))
                << "at call " << kill_at;
        } else {
            EXPECT_TRUE(new_map) << "the map is gone, killed at call " << kill_at;
        }
        EXPECT_LE(Leftovers().size(), 1u) << "at call " << kill_at;

        // The next save must succeed and clear any leftover from the killed one.
        const ChildReport next = Save(kLaterBytes);
        ASSERT_TRUE(next.exited);
        EXPECT_EQ(next.exit_code, 0) << next.message;
        EXPECT_EQ(ReadBytes(Map()), kLaterBytes);
        EXPECT_TRUE(Leftovers().empty()) << "after the save killed at call " << kill_at;
    }
    // Ending the loop by its 500 bound leaves kLaterBytes in the map, so the check after this one
    // fails.
    EXPECT_GT(kill_at, 5) << "the save made its calls through the seam";
    EXPECT_EQ(ReadBytes(Map()), kNewBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, KilledSave,
    ::testing::Values(KillCase{"new_map", SavePath::NewMap}, KillCase{"replace", SavePath::Replace},
                      KillCase{"replace_with_a_named_file", SavePath::ReplaceWithNamedFile},
                      KillCase{"in_place", SavePath::InPlace}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
