// Text that comes from outside (arguments, file names, the words of a level's
// text form) reaches standard error only quoted: no escape sequence can act on
// the terminal, no newline can forge a line such as "kubrel-map: all maps ok".
// And build's text input, when another process holds a lease on it, is
// refused at once rather than waited for.

#include "map_text.h"
#include "map_tool_runner.h"

#include <csignal>

using namespace kubrel;

namespace maptool_test {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// An escape sequence that sets the window title, and a forged verdict line.
const std::string kEscape = "\x1b]0;owned\x07";
const std::string kForged = "\nkubrel-map: all maps ok";

struct OutsideTextCase {
    std::string name;
    std::vector<std::string> args;
    std::string textOfLevel;  // written to level.txt when not empty
    std::string expectedLine; // the first line on standard error, without its newline
};

void PrintTo(const OutsideTextCase& c, std::ostream* os) {
    *os << c.name;
}

// The level's text form with the first tile of row 0 replaced by item.
std::string TextWithTile(const std::string& item) {
    std::string text = DumpLevel(GoodLevel());
    const std::size_t row = text.find("tiles\n") + 6;
    return text.replace(row, 3, " " + item);
}

class OutsideText : public MapToolTest, public ::testing::WithParamInterface<OutsideTextCase> {};

TEST_P(OutsideText, ReachesStandardErrorQuoted) {
    const OutsideTextCase& c = GetParam();
    WriteMap("a.map", GoodLevel());
    if (!c.textOfLevel.empty()) {
        WriteBytes(PathOf("level.txt"), Bytes(c.textOfLevel));
    }

    const ToolRun result = Run(c.args);

    EXPECT_NE(result.status, 0);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.expectedLine);
    for (const char byte : result.err) {
        const auto value = static_cast<unsigned char>(byte);
        EXPECT_TRUE(byte == '\n' || (value >= 0x20 && value != 0x7F))
            << "control byte " << int{value} << " in: " << result.err;
    }
    EXPECT_EQ(result.err.find("\nkubrel-map: all maps ok"), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideText,
    ::testing::Values(
        OutsideTextCase{"command",
                        {kEscape + kForged},
                        "",
                        R"(kubrel-map: unknown command "\033]0;owned\a\nkubrel-map: all maps ok")"},
        OutsideTextCase{
            "option",
            {"check", "--" + kEscape + kForged, "a.map"},
            "",
            R"(kubrel-map: unknown option "--\033]0;owned\a\nkubrel-map: all maps ok" for check)"},
        OutsideTextCase{
            "scale",
            {"render", "a.map", "a.png", "--scale=1" + kForged},
            "",
            R"(kubrel-map: --scale takes a whole number from 1 to 16, not "1\nkubrel-map: all maps ok")"},
        OutsideTextCase{
            "size",
            {"thumbnail", "-s", kEscape, "a.map", "a.png"},
            "",
            R"(kubrel-map: -s takes a whole number of pixels, 1 or more, not "\033]0;owned\a")"},
        OutsideTextCase{
            "text_name",
            {"build", "in" + kEscape + kForged, "b.map"},
            "",
            R"(kubrel-map: "in\033]0;owned\a\nkubrel-map: all maps ok": cannot be read: No such file or directory)"},
        OutsideTextCase{
            "map_name",
            {"dump", "in" + kEscape + kForged},
            "",
            R"(kubrel-map: "in\033]0;owned\a\nkubrel-map: all maps ok": cannot be read: No such file or directory)"},
        OutsideTextCase{
            "tile_in_text",
            {"build", "level.txt", "b.map"},
            TextWithTile(kEscape),
            R"(level.txt:10: expected a colour from 0 to 255 or a colour's name for tile (0, 0), not "\033]0;owned\a")"},
        OutsideTextCase{
            "line_break_in_text",
            {"build", "level.txt", "b.map"},
            TextWithTile("\v\f" + kEscape),
            R"(level.txt:10: expected a colour from 0 to 255 or a colour's name for tile (0, 0), not "\v\f\033]0;owned\a")"}),
    RowName<OutsideTextCase>);

using MapBuildTextFile = MapToolTest;

// A write lease held on the text: map reads refuse such a file at once, and
// so does build, rather than wait for the holder to let go.
TEST_F(MapBuildTextFile, RefusesALeasedTextAtOnce) {
    WriteBytes(PathOf("level.txt"), Bytes(DumpLevel(GoodLevel())));
    const int fd = ::open(PathOf("level.txt").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The holder is told of the break by SIGIO, which would end it.
    const auto previous = std::signal(SIGIO, SIG_IGN);
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) != 0) {
        const int error = errno;
        std::signal(SIGIO, previous);
        ::close(fd);
        GTEST_SKIP() << "no lease on this file system: " << std::strerror(error);
    }

    const auto start = std::chrono::steady_clock::now();
    const ToolRun result = Run({"build", "level.txt", "level.map"});
    const auto waited = std::chrono::steady_clock::now() - start;
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    std::signal(SIGIO, previous);

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "kubrel-map: level.txt: cannot be read: Resource temporarily unavailable\n");
    EXPECT_LT(waited, std::chrono::seconds(20)) << "the lease is broken after 45 s";
    EXPECT_FALSE(fs::exists(PathOf("level.map")));
}

// A FIFO is refused as map reads refuse it, at once and without waiting for
// a writer; a pipe reaches build through standard input ("-").
TEST_F(MapBuildTextFile, RefusesAFifoWithoutWaitingForItsWriter) {
    ASSERT_EQ(::mkfifo(PathOf("level.fifo").c_str(), 0600), 0);

    const ToolRun result = Run({"build", "level.fifo", "level.map"});

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "kubrel-map: level.fifo: cannot be read: Not a regular file\n");
    EXPECT_FALSE(fs::exists(PathOf("level.map")));
}

} // namespace
} // namespace maptool_test
