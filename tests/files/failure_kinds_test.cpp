// A failed save says what kind of failure it was, each of the library's own
// refusals its own kind with no errno borrowed for it, so that a caller
// decides from the kind: the system's (with its errno), a file that is not
// regular, a file on a kernel file system, and the caller's own check.

#include "file_bytes.h"
#include "save_file.h"
#include "temp_folder.h"

#include <cerrno>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace test_support;
using kubrel::FailureKind;

const std::vector<std::uint8_t> kOldBytes(274, 'o');
const std::vector<std::uint8_t> kNewBytes(274, 'n');

enum class Target { MissingFolder, Fifo, KernelFile, RefusedByCheck };

struct KindCase {
    const char* name;
    Target target;
    FailureKind kind;
    int code;
    const char* words;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class FailureKinds : public TempFolderTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(FailureKinds, NameTheirKindAndLeaveTheTargetAsItWas) {
    const KindCase& c = GetParam();
    std::string path = PathOf("level.map");
    kubrel::SaveOptions options;
    switch (c.target) {
    case Target::MissingFolder:
        path = PathOf("gone/level.map");
        break;
    case Target::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case Target::KernelFile:
        path = "/proc/self/comm";
        break;
    case Target::RefusedByCheck:
        WriteBytes(path, kOldBytes);
        options.check = [](int, const struct stat&) {
            return kubrel::CheckRefusal("not a map file; left as it is");
        };
        break;
    }

    const kubrel::FileError error = kubrel::SaveFile(path, kNewBytes, options);

    EXPECT_EQ(error.kind, c.kind);
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.words, c.words);
    EXPECT_EQ(error.target, kubrel::TargetState::AsItWas);
    if (c.target == Target::RefusedByCheck) {
        EXPECT_EQ(ReadBytes(path), kOldBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FailureKinds,
    ::testing::Values(
        KindCase{"missing_folder", Target::MissingFolder, FailureKind::System, ENOENT,
                 "No such file or directory"},
        KindCase{"fifo", Target::Fifo, FailureKind::NotRegularFile, 0, "Not a regular file"},
        KindCase{"kernel_file", Target::KernelFile, FailureKind::NotOrdinaryFileSystem, 0,
                 "Not on an ordinary file system"},
        KindCase{"refused_by_check", Target::RefusedByCheck, FailureKind::RefusedByCheck, 0,
                 "not a map file; left as it is"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
