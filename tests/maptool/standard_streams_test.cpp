// kubrel-map with "-" for standard input and output, dump --textconv's notes
// for files that are not whole maps, and check --json's lines.

#include "map_tool_runner.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace kubrel;

namespace maptool_test {
namespace {

using MapToolStreams = MapToolTest;

// Opens path in the child as its standard input; async-signal-safe.
std::function<void()> StandardInputFrom(const std::string& path) {
    return [path] {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd >= 0) {
            ::dup2(fd, STDIN_FILENO);
        }
    };
}

// Gives the child a pipe as standard input, with bytes already in it, so the
// reading side sees a pipe, not a file.
std::function<void()> StandardInputPipe(const std::vector<std::uint8_t>& bytes) {
    return [bytes] {
        int ends[2];
        if (::pipe(ends) == 0) {
            // A map or a short text fits the pipe's buffer.
            (void)!::write(ends[1], bytes.data(), bytes.size());
            ::close(ends[1]);
            ::dup2(ends[0], STDIN_FILENO);
        }
    };
}

TEST_F(MapToolStreams, DumpOfStandardInputIsTheDumpOfTheFile) {
    const std::string path = WriteMap("a.map", OddLevel());
    const ToolRun of_file = Run({"dump", "a.map"});

    const ToolRun of_pipe = Run({"dump", "-"}, StandardInputPipe(RecordOf(OddLevel())));
    const ToolRun of_redirect = Run({"dump", "-"}, StandardInputFrom(path));

    EXPECT_EQ(of_pipe.status, 0) << of_pipe.err;
    EXPECT_EQ(of_pipe.out, of_file.out);
    EXPECT_EQ(of_redirect.out, of_file.out);
}

TEST_F(MapToolStreams, StandardInputIsCheckedAsAFileIs) {
    std::vector<std::uint8_t> cut = RecordOf(GoodLevel());
    cut.resize(100);

    const ToolRun result = Run({"check", "-"}, StandardInputPipe(cut));

    EXPECT_EQ(result.out, "standard input: incomplete (100 of 274 bytes)\n");
    EXPECT_EQ(result.status, 1);
}

TEST_F(MapToolStreams, BuildToStandardOutputWritesTheRecordAndNoFileNamedDash) {
    const std::string text = Run({"dump", WriteMap("a.map", OddLevel())}).out;
    WriteBytes(Folder() / "a.txt", std::vector<std::uint8_t>(text.begin(), text.end()));

    const ToolRun result = Run({"build", "a.txt", "-"});

    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::uint8_t> record = RecordOf(OddLevel());
    EXPECT_EQ(result.out, std::string(record.begin(), record.end()));
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"a.map", "a.txt"}));
}

TEST_F(MapToolStreams, RenderToStandardOutputWritesAPngAndNoFileNamedDash) {
    WriteMap("a.map", GoodLevel());

    const ToolRun result = Run({"render", "a.map", "-"});

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(result.out.starts_with("\x89PNG\r\n\x1a\n")) << result.out.size();
    EXPECT_EQ(FolderNames(), std::set<std::string>{"a.map"});
}

// A picture or a map on a terminal would only garble it.
TEST_F(MapToolStreams, BinaryOutputIsNotWrittenToATerminal) {
    WriteMap("a.map", GoodLevel());
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0) << std::strerror(errno);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const int screen = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(screen, 0) << std::strerror(errno);

    for (const auto& args : std::vector<std::vector<std::string>>{{"render", "a.map", "-"},
                                                                  {"thumbnail", "a.map", "-"}}) {
        const ToolRun result = Run(args, [screen] { ::dup2(screen, STDOUT_FILENO); });

        EXPECT_EQ(result.status, 1) << args.front();
        EXPECT_EQ(result.err, "kubrel-map: standard output: is a terminal; redirect it to a file "
                              "or a pipe, or name a file\n");
    }
    ::close(screen);
    const int flags = ::fcntl(terminal, F_GETFL);
    ::fcntl(terminal, F_SETFL, flags | O_NONBLOCK);
    char byte = 0;
    EXPECT_EQ(::read(terminal, &byte, 1), -1) << "something reached the terminal";
    ::close(terminal);
}

TEST_F(MapToolStreams, ADescriptorPathIsRefusedWithAPointerToDash) {
    const std::string path = WriteMap("a.map", GoodLevel());

    const ToolRun result = Run({"dump", "/dev/stdin"}, StandardInputPipe(RecordOf(GoodLevel())));

    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.ends_with("; use - for standard input\n")) << result.err;
}

struct TextconvCase {
    std::string name;
    std::function<void(const fs::path& folder)> make; // makes "x.map"
    std::string note;                                 // the one line printed
};

void PrintTo(const TextconvCase& c, std::ostream* os) {
    *os << c.name;
}

class MapToolTextconv : public MapToolTest, public ::testing::WithParamInterface<TextconvCase> {};

// git stops every diff of the repository when a textconv fails, so every
// file gets one line and status 0.
TEST_P(MapToolTextconv, PrintsOneLineAndSucceeds) {
    GetParam().make(Folder());

    const ToolRun result = Run({"dump", "--textconv", "x.map"});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, GetParam().note + "\n");
    EXPECT_EQ(result.err, "");
}

void WriteText(const fs::path& path, const std::string& text) {
    WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, MapToolTextconv,
    ::testing::Values(
        TextconvCase{"notes", [](const fs::path& f) { WriteText(f / "x.map", "some notes\n"); },
                     "not a map file: 11 bytes"},
        TextconvCase{"empty", [](const fs::path& f) { WriteText(f / "x.map", ""); },
                     "not a map file: 0 bytes"},
        TextconvCase{"one_byte", [](const fs::path& f) { WriteText(f / "x.map", "K"); },
                     "not a map file: 1 byte"},
        TextconvCase{"long_other_file",
                     [](const fs::path& f) { WriteText(f / "x.map", std::string(5000, 'x')); },
                     "not a map file: 5000 bytes"},
        TextconvCase{"cut_short",
                     [](const fs::path& f) { WriteMapAt(f / "x.map", GoodLevel(), 100); },
                     "incomplete map: 100 of 274 bytes"},
        TextconvCase{"magic_alone",
                     [](const fs::path& f) { WriteMapAt(f / "x.map", GoodLevel(), 8); },
                     "incomplete map: 8 of 274 bytes"},
        TextconvCase{"folder", [](const fs::path& f) { fs::create_directory(f / "x.map"); },
                     "not readable: Is a directory"}),
    RowName<TextconvCase>);

TEST_F(MapToolStreams, TextconvOfAWholeMapIsItsDump) {
    WriteMap("x.map", OddLevel());

    EXPECT_EQ(Run({"dump", "--textconv", "x.map"}).out, Run({"dump", "x.map"}).out);
}

// A name that is not UTF-8 cannot be a JSON string as it is: its bytes come
// whole in file_base64.
TEST_F(MapToolStreams, JsonKeepsANameThatIsNotUtf8InBase64) {
    const std::string name = "\xff\xfe\n.map"; // base64: //4KLm1hcA==
    WriteMap(name, GoodLevel());

    const ToolRun result = Run({"check", "--json", name});

    EXPECT_EQ(result.out, "{\"file\":\"\\ufffd\\ufffd\\n.map\",\"file_base64\":\"//4KLm1hcA==\","
                          "\"ok\":true,\"problems\":[]}\n");
    EXPECT_EQ(result.status, 0);
}

// Controls of every kind and the line separators are escaped, so a line is
// one line to every reader and nothing in it acts on a terminal.
TEST_F(MapToolStreams, JsonEscapesEveryControlAndLineSeparator) {
    const std::string name = "a\x1b[2J\xc2\x9b\xe2\x80\xa8\x7f\t\"\\.map";
    WriteMap(name, GoodLevel());

    const ToolRun result = Run({"check", "--json", name});

    EXPECT_EQ(result.out,
              "{\"file\":\"a\\u001b[2J\\u009b\\u2028\\u007f\\t\\\"\\\\.map\",\"ok\":true,"
              "\"problems\":[]}\n");
}

} // namespace
} // namespace maptool_test
