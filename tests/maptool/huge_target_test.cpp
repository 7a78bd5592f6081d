// kubrel-map writing over a huge file it must rewrite in place (another hard
// link): a 64 GiB sparse file under a 4 GiB address-space limit is saved as
// any other, never ending the program with an exception.

#include "address_limit.h"
#include "map_text.h"
#include "map_tool_runner.h"
#include "sample_levels.h"

using namespace kubrel;

namespace maptool_test {
namespace {

void LimitToFourGibibytes() {
    test_support::LimitAddressSpace(rlim_t{4} << 30);
}

struct HugeCase {
    std::string name;
    std::vector<std::string> args; // "OUT" stands for the huge file
    std::uintmax_t size_after;     // 0: whatever the PNG's size
};

void PrintTo(const HugeCase& c, std::ostream* os) {
    *os << c.name;
}

class HugeTarget : public MapToolTest, public ::testing::WithParamInterface<HugeCase> {};

TEST_P(HugeTarget, IsRewrittenInPlaceInBoundedMemory) {
    const HugeCase& c = GetParam();
    WriteMap("level.map", MarkedLevel());
    const std::string text = DumpLevel(MarkedLevel());
    WriteBytes(PathOf("level.txt"), std::vector<std::uint8_t>(text.begin(), text.end()));
    // A map's record, then a hole: build replaces only a map, render no map.
    if (c.name == "build") {
        WriteMap("huge", StartupLevel());
    }
    const int fd = ::open(PathOf("huge").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{64} << 30), 0);
    ::close(fd);
    fs::create_hard_link(PathOf("huge"), PathOf("huge-link"));
    std::vector<std::string> args = c.args;
    std::replace(args.begin(), args.end(), std::string("OUT"), std::string("huge"));

    const ToolRun result = Run(args, LimitToFourGibibytes);

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::uintmax_t size = fs::file_size(PathOf("huge-link"));
    if (c.size_after != 0) {
        EXPECT_EQ(size, c.size_after);
    } else {
        EXPECT_LT(size, 1u << 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, HugeTarget,
                         ::testing::Values(HugeCase{"build", {"build", "level.txt", "OUT"}, 274},
                                           HugeCase{"render", {"render", "level.map", "OUT"}, 0}),
                         RowName<HugeCase>);

} // namespace
} // namespace maptool_test
