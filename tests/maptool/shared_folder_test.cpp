// kubrel-map in a folder other users share: another user's link as a middle
// part of a path is not followed, by reads or writes, and another user's file
// planted at the output's name is not written.

#include "map_text.h"
#include "map_tool_runner.h"
#include "run_as_user.h"
#include "sample_levels.h"

#include <grp.h>

using namespace kubrel;

namespace maptool_test {
namespace {

using test_support::kStrangerUid;
// Serves as both the user and the group id, so the tool dropped to it owns what SetUp hands over,
// and only the stranger's entries in shared belong to another user.
constexpr uid_t kNobody = 65534;

// Runs in the child before the tool starts. Groups go before the user id, because once the user id
// is no longer root the process can no longer change its groups. Any failure exits with 125, a
// status no row expects, and _exit leaves the parent's copied buffers and exit handlers untouched.
void BecomeNobody() {
    const gid_t group = kNobody;
    if (::setgroups(1, &group) != 0 || ::setresgid(group, group, group) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0) {
        ::_exit(125);
    }
}

// One row: name labels the instance, args is the tool's command line, and err is the whole of
// standard error the refusal must print.
struct SharedCase {
    std::string name;
    std::vector<std::string> args;
    std::string err;
};

// gtest finds this overload by argument lookup, so a failing row is shown by its name rather than
// by the struct's bytes.
void PrintTo(const SharedCase& c, std::ostream* os) {
    *os << c.name;
}

// The folder (nobody's) holds "maps", nobody's own, with level.map and
// level.txt, and "shared", sticky and open to all, in which the stranger made
// "mdir", a link to "maps", and the empty "planted.png" and "planted.map".
class SharedFolder : public MapToolTest, public ::testing::WithParamInterface<SharedCase> {
protected:
    void SetUp() override {
        MapToolTest::SetUp();
        if (::geteuid() != 0) {
            GTEST_SKIP() << "other users' files need the tests to run as root";
        }
        fs::create_directory(PathOf("maps"));
        WriteMap("maps/level.map", MarkedLevel());
        const std::string text = DumpLevel(OddLevel());
        WriteBytes(PathOf("maps/level.txt"), std::vector<std::uint8_t>(text.begin(), text.end()));
        fs::create_directory(PathOf("shared"));
        // 01777 adds the sticky bit to read, write and search for every user.
        ASSERT_EQ(::chmod(PathOf("shared").c_str(), 01777), 0);
        fs::create_directory_symlink(PathOf("maps"), PathOf("shared/mdir"));
        WriteBytes(PathOf("shared/planted.png"), {});
        WriteBytes(PathOf("shared/planted.map"), {});
        for (const char* name : {"shared/mdir", "shared/planted.png", "shared/planted.map"}) {
            // lchown changes the owner of the link itself, whereas chown would follow mdir and
            // change maps instead.
            ASSERT_EQ(::lchown(PathOf(name).c_str(), kStrangerUid, kStrangerUid), 0);
        }
        // The planted files are writable by everyone, so their mode alone would let nobody write
        // them and only their owner differs.
        ASSERT_EQ(::chmod(PathOf("shared/planted.png").c_str(), 0666), 0);
        ASSERT_EQ(::chmod(PathOf("shared/planted.map").c_str(), 0666), 0);
        // Done after everything is made as root. maps becomes nobody's and stays writable by it,
        // so a refused write through mdir comes from the link and not from the folder it points
        // to.
        for (const char* name : {".", "maps", "maps/level.map", "maps/level.txt"}) {
            ASSERT_EQ(::chown(PathOf(name).c_str(), kNobody, kNobody), 0);
        }
    }
};

TEST_P(SharedFolder, RefusesWhatTheKernelWouldRefuse) {
    const SharedCase& c = GetParam();
    // Comparing level.map before and after, and checking that maps has no out.png, catches a
    // command that wrote through the link and then still reported the refusal.
    const std::vector<std::uint8_t> map_before = ReadBytes(PathOf("maps/level.map"));

    const ToolRun result = Run(c.args, BecomeNobody);

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(ReadBytes(PathOf("maps/level.map")), map_before);
    EXPECT_FALSE(fs::exists(PathOf("maps/out.png")));
    EXPECT_TRUE(ReadBytes(PathOf("shared/planted.png")).empty());
    EXPECT_TRUE(ReadBytes(PathOf("shared/planted.map")).empty());
}

// Three rows reach maps only through the stranger's link, to read or to write; the other two name
// a stranger's file directly as the output.
INSTANTIATE_TEST_SUITE_P(
    Commands, SharedFolder,
    ::testing::Values(
        SharedCase{"dump_through_a_middle_link",
                   {"dump", "shared/mdir/level.map"},
                   "kubrel-map: shared/mdir/level.map: cannot be read: Permission denied\n"},
        SharedCase{"render_through_a_middle_link",
                   {"render", "maps/level.map", "shared/mdir/out.png"},
                   "kubrel-map: shared/mdir/out.png: cannot be written: Permission denied\n"},
        SharedCase{"build_through_a_middle_link",
                   {"build", "maps/level.txt", "shared/mdir/level.map"},
                   "kubrel-map: shared/mdir/level.map: cannot be written: Permission denied\n"},
        SharedCase{"render_into_a_planted_file",
                   {"render", "maps/level.map", "shared/planted.png"},
                   "kubrel-map: shared/planted.png: cannot be written: Permission denied\n"},
        SharedCase{"build_into_a_planted_map",
                   {"build", "maps/level.txt", "shared/planted.map"},
                   "kubrel-map: shared/planted.map: cannot be written: Permission denied\n"}),
    RowName<SharedCase>);

} // namespace
} // namespace maptool_test
