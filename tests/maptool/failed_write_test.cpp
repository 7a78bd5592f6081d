// What kubrel-map's status says of a file it failed to write, for a script to
// tell: 1 (2 for merge and diff, their trouble) when the file is as it was, 3 when the
// failed write changed it. The faults come through the file library's
// system-call seam, on maps with a second hard link, which are written in
// place: a write that fails before any byte lands, a flush that fails after
// the new bytes are in, and a put-back of the old bytes that fails too.

#include "child_process.h"
#include "file_bytes.h"
#include "map_text.h"
#include "map_tool.h"
#include "sample_levels.h"
#include "temp_folder.h"
#include "write_faults.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace kubrel;
using namespace test_support;

// The four commands that write a file: build and merge write a map, while render and diff
// --picture write a PNG.
enum class Command { Build, Render, Merge, DiffPicture };
// What the target holds after the failure: its old bytes, the command's new bytes, or neither,
// when the old bytes could not be put back.
enum class Holds { Old, New, Neither };

struct FailedWriteCase {
    const char* name;
    Command command;
    WriteFault fault;
    int status;
    const char* reason; // after "kubrel-map: FILE: cannot be written: "
    Holds holds;
};

void PrintTo(const FailedWriteCase& c, std::ostream* os) {
    *os << c.name;
}

// 300 bytes of 'x' serve as the picture target's old contents; they are no PNG, so they cannot be
// mistaken for what render writes.
const std::vector<std::uint8_t> kOldPicture(300, 'x');

class FailedWrite : public TempFolderTest, public ::testing::WithParamInterface<FailedWriteCase> {
protected:
    // Writes every input a command reads, then a target of the kind that command writes, so that a
    // target holding its old bytes differs from the result the command would produce.
    void SetUp() override {
        TempFolderTest::SetUp();
        WriteBytes(PathOf("good.map"), RecordOf(GoodLevel()));
        WriteBytes(PathOf("marked.map"), RecordOf(MarkedLevel()));
        const std::string text = DumpLevel(MarkedLevel());
        WriteBytes(PathOf("marked.txt"), std::vector<std::uint8_t>(text.begin(), text.end()));
        if (IsPicture()) {
            target_ = PathOf("picture.png");
            WriteBytes(target_, kOldPicture);
        } else {
            target_ = PathOf("ours.map");
            WriteBytes(target_, RecordOf(GoodLevel()));
        }
        // A second name: the target is written in place.
        fs::create_hard_link(target_, PathOf("second-name"));
        // old_ is read after the link is made and is the baseline that Holds::Old is checked
        // against.
        old_ = ReadBytes(target_);
    }

    bool IsPicture() const {
        return GetParam().command == Command::Render || GetParam().command == Command::DiffPicture;
    }

    // Every command writes target_, and each map command's result is MarkedLevel: build reads
    // MarkedLevel's dump, and merge takes good.map as base, target_ (also GoodLevel) as ours and
    // marked.map as theirs, so only theirs' changes count.
    std::vector<std::string> Arguments() const {
        switch (GetParam().command) {
        case Command::Build:
            return {"build", PathOf("marked.txt"), target_};
        case Command::Render:
            return {"render", PathOf("good.map"), target_};
        case Command::Merge:
            return {"merge", PathOf("good.map"), target_, PathOf("marked.map")};
        case Command::DiffPicture:
            return {"diff", "--picture", target_, PathOf("good.map"), PathOf("marked.map")};
        }
        // Reached only for a Command outside the four cases.
        return {};
    }

    std::string target_;
    std::vector<std::uint8_t> old_;
};

TEST_P(FailedWrite, StatusSaysWhetherTheFileChanged) {
    const FailedWriteCase& c = GetParam();
    const std::vector<std::string> args = Arguments();

    // The fault is set inside the lambda passed to RunInChild; the test reads its return value as
    // run.exit_code and the words it fills as run.message.
    const ChildReport run = RunInChild([&](std::string& words) {
        const ScopedWriteFault fault(c.fault);
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunMapTool(args, out, err);
        words = err.str();
        return status;
    });

    ASSERT_TRUE(run.exited) << run.message;
    EXPECT_EQ(run.exit_code, c.status);
    EXPECT_EQ(run.message, "kubrel-map: " + target_ + ": cannot be written: " + c.reason + "\n");
    const std::vector<std::uint8_t> now = ReadBytes(target_);
    // The file equals its old bytes exactly when the row says Old, so a New or Neither row also
    // proves that the file did change.
    EXPECT_EQ(now == old_, c.holds == Holds::Old);
    if (!IsPicture()) {
        EXPECT_EQ(now == RecordOf(MarkedLevel()), c.holds == Holds::New);
    } else if (c.holds == Holds::New) {
        // A picture's new bytes are checked only for a PNG signature: 'PNG' at bytes 1 to 3 of a
        // file longer than 8 bytes.
        EXPECT_TRUE(now.size() > 8 && now[1] == 'P' && now[2] == 'N' && now[3] == 'G');
    }
}

constexpr const char* kNoSpace = "No space left on device";
constexpr const char* kNotFlushed =
    "Input/output error; the new bytes are in, but may not be on disk";
// A failed put-back reports both errors, the write's error first and then the put-back's in
// parentheses.
constexpr const char* kDamaged = "No space left on device; the file is damaged: its old bytes "
                                 "could not be put back (No space left on device)";

// A write that fails before any byte keeps the command's usual trouble status, 1 for build and
// render and 2 for merge and diff; every row where the file changed exits with 3.
INSTANTIATE_TEST_SUITE_P(
    Faults, FailedWrite,
    ::testing::Values(FailedWriteCase{"build_fails_before_any_byte", Command::Build,
                                      kFailsBeforeAnyByte, 1, kNoSpace, Holds::Old},
                      FailedWriteCase{"build_flush_fails", Command::Build, kFlushFailsAfterTheWrite,
                                      3, kNotFlushed, Holds::New},
                      FailedWriteCase{"build_put_back_fails", Command::Build, kPuttingBackFails, 3,
                                      kDamaged, Holds::Neither},
                      FailedWriteCase{"render_fails_before_any_byte", Command::Render,
                                      kFailsBeforeAnyByte, 1, kNoSpace, Holds::Old},
                      FailedWriteCase{"render_flush_fails", Command::Render,
                                      kFlushFailsAfterTheWrite, 3, kNotFlushed, Holds::New},
                      FailedWriteCase{"render_put_back_fails", Command::Render, kPuttingBackFails,
                                      3, kDamaged, Holds::Neither},
                      FailedWriteCase{"merge_fails_before_any_byte", Command::Merge,
                                      kFailsBeforeAnyByte, 2, kNoSpace, Holds::Old},
                      FailedWriteCase{"merge_flush_fails", Command::Merge, kFlushFailsAfterTheWrite,
                                      3, kNotFlushed, Holds::New},
                      FailedWriteCase{"merge_put_back_fails", Command::Merge, kPuttingBackFails, 3,
                                      kDamaged, Holds::Neither},
                      FailedWriteCase{"diff_picture_fails_before_any_byte", Command::DiffPicture,
                                      kFailsBeforeAnyByte, 2, kNoSpace, Holds::Old},
                      FailedWriteCase{"diff_picture_flush_fails", Command::DiffPicture,
                                      kFlushFailsAfterTheWrite, 3, kNotFlushed, Holds::New}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
