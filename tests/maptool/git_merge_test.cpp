// Maps merged by a real git through kubrel-map merge, set up as the manual
// gives it: merges that are clean, the conflicts git reports, maps added on
// both branches, a file that is not a map, and rebase, cherry-pick and
// stash pop, which take the same driver.

#include "git_repository.h"
#include "sample_levels.h"

using namespace kubrel;

namespace maptool_test {
namespace {

// The base of every merge: MarkedLevel with the start on (0, 0) and
// tile (5, 6) yellow.
Level Base() {
    Level level = MarkedLevel();
    level.StartX = 0, level.StartY = 0;
    level.Map(5, 6) = 4;
    return level;
}

Level Changed(const std::function<void(Level&)>& change) {
    Level level = Base();
    change(level);
    return level;
}

// The lines of git's standard error that the driver wrote for level.map.
std::vector<std::string> DriverLines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(std::string(kRepoMap) + ": ") || line.starts_with("kubrel-map: ")) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Commits the base on main, theirs on the branch "theirs" and ours on main.
class GitMergeTest : public GitRepositoryTest {
protected:
    void CommitSides(const Level& base, const Level& ours, const Level& theirs) const {
        CommitMap(base, "The base");
        Git({"checkout", "-q", "-b", "theirs"});
        CommitMap(theirs, "Theirs");
        Git({"checkout", "-q", "main"});
        CommitMap(ours, "Ours");
    }
};

struct MergeCase {
    std::string name;
    std::function<void(Level&)> ours;   // applied to Base
    std::function<void(Level&)> theirs; // applied to Base
    std::function<void(Level&)> merged; // applied to Base: the map after the merge
    std::vector<std::string> conflicts; // the driver's lines, in file order
};

void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}

class GitMerge : public GitMergeTest, public ::testing::WithParamInterface<MergeCase> {};

// A clean merge is committed with both sides' changes; a conflict leaves the
// map unmerged in git's index with the merge in the work tree, ours at each
// conflict, and each conflict named on git's standard error.
TEST_P(GitMerge, JoinsBothSidesAndNamesEachConflict) {
    const MergeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(CommitSides(Base(), Changed(c.ours), Changed(c.theirs)));
    const bool clean = c.conflicts.empty();

    const ToolRun merge = Git({"merge", "--no-edit", "theirs"}, clean ? 0 : 1);

    EXPECT_EQ(DriverLines(merge.err), c.conflicts) << merge.err;
    EXPECT_EQ(ReadBytes(RepoMap()), RecordOf(Changed(c.merged)));
    EXPECT_EQ(MapStatus(), clean ? "" : "UU");
    if (!clean) {
        EXPECT_NE(merge.out.find("CONFLICT (content): Merge conflict in level.map"),
                  std::string::npos)
            << merge.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GitMerge,
    ::testing::Values(
        MergeCase{"disjoint_tiles",
                  [](Level& l) { l.Map(1, 1) = 2; },
                  [](Level& l) { l.Map(14, 14) = 3; },
                  [](Level& l) { l.Map(1, 1) = 2, l.Map(14, 14) = 3; },
                  {}},
        MergeCase{"disjoint_faces_and_markers",
                  [](Level& l) { l.CubeColor[0] = 1, l.StartX = 4, l.StartY = 4; },
                  [](Level& l) { l.CubeColor[5] = 4, l.EndX = 9, l.EndY = 9; },
                  [](Level& l) {
                      l.CubeColor[0] = 1, l.StartX = 4, l.StartY = 4;
                      l.CubeColor[5] = 4, l.EndX = 9, l.EndY = 9;
                  },
                  {}},
        MergeCase{
            "the_same_edit_on_both_sides",
            [](Level& l) { l.Map(5, 6) = 1, l.CubeColor[2] = 0, l.EndY = 2, l.Map(0, 0) = 6; },
            [](Level& l) { l.Map(5, 6) = 1, l.CubeColor[2] = 0, l.EndY = 2; },
            [](Level& l) { l.Map(5, 6) = 1, l.CubeColor[2] = 0, l.EndY = 2, l.Map(0, 0) = 6; },
            {}},
        MergeCase{"one_tile_two_ways",
                  [](Level& l) { l.Map(5, 6) = 1, l.Map(0, 0) = 2; },
                  [](Level& l) { l.Map(5, 6) = 3, l.Map(15, 15) = 6; },
                  [](Level& l) { l.Map(5, 6) = 1, l.Map(0, 0) = 2, l.Map(15, 15) = 6; },
                  {"level.map: tile (5, 6): base 4 Yellow, ours 1 Red, theirs 3 Blue"}},
        MergeCase{"start_two_ways",
                  [](Level& l) { l.StartX = 4, l.StartY = 4; },
                  [](Level& l) { l.StartX = 10, l.StartY = 10, l.EndX = 1; },
                  [](Level& l) { l.StartX = 4, l.StartY = 4, l.EndX = 1; },
                  {"level.map: start: base (0, 0), ours (4, 4), theirs (10, 10)"}},
        // The column and the row are one unit: a start moved across on one
        // side and down on the other is moved two ways, not to (4, 9).
        MergeCase{"start_column_and_row_apart",
                  [](Level& l) { l.StartX = 4; },
                  [](Level& l) { l.StartY = 9; },
                  [](Level& l) { l.StartX = 4; },
                  {"level.map: start: base (0, 0), ours (4, 0), theirs (0, 9)"}},
        MergeCase{"face_two_ways",
                  [](Level& l) { l.CubeColor[2] = 2; },
                  [](Level& l) { l.CubeColor[2] = 200; },
                  [](Level& l) { l.CubeColor[2] = 2; },
                  {"level.map: Back face: base 7 White, ours 2 Green, theirs 200 (shown black)"}},
        // Bytes only a file brings merge as they are.
        MergeCase{"out_of_range_bytes",
                  [](Level& l) { l.Map(3, 3) = 200, l.CubeColor[0] = 255, l.StartX = NOT_PLACED; },
                  [](Level& l) { l.Map(4, 4) = 31, l.EndX = 16, l.EndY = 254, l.Map(15, 0) = 0; },
                  [](Level& l) {
                      l.Map(3, 3) = 200, l.CubeColor[0] = 255, l.StartX = NOT_PLACED;
                      l.Map(4, 4) = 31, l.EndX = 16, l.EndY = 254, l.Map(15, 0) = 0;
                  },
                  {}},
        MergeCase{"out_of_range_two_ways",
                  [](Level& l) { l.EndX = NOT_PLACED, l.EndY = NOT_PLACED, l.Map(12, 13) = 9; },
                  [](Level& l) { l.EndX = 16, l.EndY = 3, l.Map(12, 13) = 0; },
                  [](Level& l) { l.EndX = NOT_PLACED, l.EndY = NOT_PLACED, l.Map(12, 13) = 9; },
                  {"level.map: end: base (12, 13), ours (255, 255) not placed, theirs (16, 3) "
                   "outside 0-15",
                   "level.map: tile (12, 13): base 200 (shown black), ours 9 (shown black), "
                   "theirs 0 Black"}}),
    RowName<MergeCase>);

// The same map added on both branches has no common base: git hands the
// driver an empty file, and every unit where the two differ is a conflict.
TEST_F(GitMergeTest, MapsAddedOnBothBranchesMergeWithoutABase) {
    Commit("The attributes");
    Git({"checkout", "-q", "-b", "theirs"});
    const Level theirs = Changed([](Level& l) { l.Map(1, 1) = 3, l.CubeColor[0] = 0; });
    CommitMap(theirs, "Theirs");
    Git({"checkout", "-q", "main"});
    const Level ours = Changed([](Level& l) { l.Map(1, 1) = 2, l.StartX = 8; });
    CommitMap(ours, "Ours");

    const ToolRun merge = Git({"merge", "--no-edit", "theirs"}, 1);

    EXPECT_EQ(
        DriverLines(merge.err),
        (std::vector<std::string>{"level.map: Top face: no base, ours 7 White, theirs 0 Black",
                                  "level.map: start: no base, ours (8, 0), theirs (0, 0)",
                                  "level.map: tile (1, 1): no base, ours 2 Green, theirs 3 Blue"}));
    EXPECT_EQ(ReadBytes(RepoMap()), RecordOf(ours));
    EXPECT_EQ(MapStatus(), "AA");
}

class GitMergeAsUser : public GitMergeTest {
protected:
    bool RunsAsUser() const override { return true; }
};

// As root, whom no permission stops, a save could do what a user's may not:
// the user's own git runs the driver on its own files here, the driver from a
// folder the user may enter.
TEST_F(GitMergeAsUser, JoinsBothSidesAndNamesTheConflict) {
    const Level ours = Changed([](Level& l) { l.Map(5, 6) = 1, l.Map(0, 0) = 2; });
    const Level theirs = Changed([](Level& l) { l.Map(5, 6) = 3, l.Map(15, 15) = 6; });
    ASSERT_NO_FATAL_FAILURE(CommitSides(Base(), ours, theirs));

    const ToolRun merge = Git({"merge", "--no-edit", "theirs"}, 1);

    EXPECT_EQ(DriverLines(merge.err),
              std::vector<std::string>{
                  "level.map: tile (5, 6): base 4 Yellow, ours 1 Red, theirs 3 Blue"});
    EXPECT_EQ(ReadBytes(RepoMap()), RecordOf(Changed([](Level& l) {
                  l.Map(5, 6) = 1, l.Map(0, 0) = 2, l.Map(15, 15) = 6;
              })));
    EXPECT_EQ(MapStatus(), "UU");
    struct stat status {};
    ASSERT_EQ(::stat(RepoMap().c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, User() ? User()->uid : ::geteuid());
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

struct RefusedCase {
    std::string name;
    int side; // 0 base, 1 ours, 2 theirs: the side whose file is not a map
    std::string reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class GitMergeRefused : public GitMergeTest, public ::testing::WithParamInterface<RefusedCase> {};

// A file that is not a map is refused: the work tree keeps ours byte for
// byte, and git shows an ordinary conflict.
TEST_P(GitMergeRefused, LeavesOursAsItWasAndTheMapUnmerged) {
    const RefusedCase& c = GetParam();
    const std::vector<std::uint8_t> notes{'n', 'o', 't', 'e', 's', '\n'};
    const auto version = [&](int side, const Level& level) {
        return side == c.side ? notes : RecordOf(level);
    };
    CommitBytes(version(0, Base()), "The base");
    Git({"checkout", "-q", "-b", "theirs"});
    CommitBytes(version(2, Changed([](Level& l) { l.Map(1, 1) = 3; })), "Theirs");
    Git({"checkout", "-q", "main"});
    const std::vector<std::uint8_t> ours = version(1, Changed([](Level& l) { l.Map(2, 2) = 2; }));
    CommitBytes(ours, "Ours");

    const ToolRun merge = Git({"merge", "--no-edit", "theirs"}, 1);

    EXPECT_EQ(DriverLines(merge.err),
              std::vector<std::string>{"kubrel-map: level.map: " + c.reason})
        << merge.err;
    EXPECT_EQ(ReadBytes(RepoMap()), ours);
    EXPECT_EQ(MapStatus(), "UU");
}

INSTANTIATE_TEST_SUITE_P(Sides, GitMergeRefused,
                         ::testing::Values(RefusedCase{"base", 0, "base: not a map file"},
                                           RefusedCase{"ours", 1, "ours: not a map file"},
                                           RefusedCase{"theirs", 2, "theirs: not a map file"}),
                         RowName<RefusedCase>);

struct CommandCase {
    std::string name;
    // Brings theirs (tile (14, 14) blue, on the branch "theirs") together
    // with main's tile (1, 1) green; returns the command's result.
    std::function<ToolRun(const GitMergeTest&)> join;
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class GitCommandsMerge : public GitMergeTest, public ::testing::WithParamInterface<CommandCase> {};

// Without the driver each of these would stop at a binary conflict.
TEST_P(GitCommandsMerge, WithTheDriver) {
    const Level ours = Changed([](Level& l) { l.Map(1, 1) = 2; });
    const Level theirs = Changed([](Level& l) { l.Map(14, 14) = 3; });
    ASSERT_NO_FATAL_FAILURE(CommitSides(Base(), ours, theirs));

    const ToolRun result = GetParam().join(*this);

    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(ReadBytes(RepoMap()),
              RecordOf(Changed([](Level& l) { l.Map(1, 1) = 2, l.Map(14, 14) = 3; })));
    EXPECT_EQ(MapStatus(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, GitCommandsMerge,
    ::testing::Values(CommandCase{"rebase",
                                  [](const GitMergeTest& repo) {
                                      repo.Git({"checkout", "-q", "theirs"});
                                      return repo.Git({"rebase", "main"}, -1);
                                  }},
                      CommandCase{"cherry_pick",
                                  [](const GitMergeTest& repo) {
                                      return repo.Git({"cherry-pick", "theirs"}, -1);
                                  }},
                      CommandCase{"stash_pop",
                                  [](const GitMergeTest& repo) {
                                      // Theirs as a change not yet committed.
                                      repo.Git({"checkout", "-q", "theirs~1"});
                                      WriteMapAt(repo.RepoMap(),
                                                 Changed([](Level& l) { l.Map(14, 14) = 3; }));
                                      repo.Git({"stash", "-q"});
                                      repo.Git({"checkout", "-q", "main"});
                                      return repo.Git({"stash", "pop", "-q"}, -1);
                                  }}),
    RowName<CommandCase>);

} // namespace
} // namespace maptool_test
