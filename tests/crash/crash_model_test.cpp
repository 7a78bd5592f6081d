// The crash-state checker on saves written out by hand: the sound protocol
// holds, and each way of breaking it is named. The library's own saves are
// checked in save_crash_test.cpp; this shows that the checker can see.

#include "crash_states.h"
#include "row_name.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace crash_check;
using test_support::RowName;

constexpr ino_t kFolder = 2;
constexpr ino_t kMap = 10;
constexpr ino_t kTemporary = 11;

Bytes Filled(std::size_t size, std::uint8_t value) {
    return Bytes(size, value);
}

CallRecord Call(CallKind kind, const std::string& name, ino_t inode) {
    CallRecord call;
    call.kind = kind;
    call.call = name;
    call.inode = inode;
    return call;
}

CallRecord Create(const std::string& name, ino_t inode) {
    CallRecord call = Call(CallKind::Open, "openat", inode);
    call.folder = kFolder;
    call.name = name;
    call.created = true;
    return call;
}

CallRecord Write(ino_t inode, const Bytes& bytes) {
    CallRecord call = Call(CallKind::Write, "pwrite", inode);
    call.bytes = bytes;
    call.result = static_cast<long>(bytes.size());
    return call;
}

CallRecord Sync(ino_t inode) {
    return Call(CallKind::Sync, "fsync", inode);
}

CallRecord Rename(const std::string& from, const std::string& to) {
    CallRecord call = Call(CallKind::Rename, "renameat", 0);
    call.folder = kFolder;
    call.name = from;
    call.to_folder = kFolder;
    call.to_name = to;
    return call;
}

struct Protocol {
    std::string name;
    std::size_t size;              // of the old and new bytes
    std::vector<std::string> drop; // steps left out: "data fsync", "folder fsync"
    bool in_place = false;
    std::string finding; // a part of the one expected finding, or empty
};

std::vector<CallRecord> Calls(const Protocol& protocol, const Bytes& bytes) {
    auto kept = [&protocol](const std::string& step) {
        return std::find(protocol.drop.begin(), protocol.drop.end(), step) == protocol.drop.end();
    };
    std::vector<CallRecord> calls;
    if (protocol.in_place) {
        calls.push_back(Write(kMap, bytes));
        calls.push_back(Sync(kMap));
        return calls;
    }
    calls.push_back(Create(".level.map.tmp", kTemporary));
    calls.push_back(Write(kTemporary, bytes));
    if (kept("data fsync")) {
        calls.push_back(Sync(kTemporary));
    }
    calls.push_back(Rename(".level.map.tmp", "level.map"));
    if (kept("folder fsync")) {
        calls.push_back(Sync(kFolder));
    }
    return calls;
}

RecordedSave SaveOf(const Protocol& protocol) {
    RecordedSave save;
    save.before.folder = kFolder;
    save.before.names = {{"level.map", kMap}, {"other.map", 12}};
    save.before.contents = {{kMap, Filled(protocol.size, 1)}, {12, Filled(20, 3)}};
    save.target = "level.map";
    save.new_bytes = Filled(protocol.size, 2);
    save.reported_saved = true;
    save.calls = Calls(protocol, save.new_bytes);
    save.own_leftover = [](const std::string& name) { return name == ".level.map.tmp"; };
    return save;
}

class CrashModel : public ::testing::TestWithParam<Protocol> {};

TEST_P(CrashModel, NamesWhatBreaksTheProtocol) {
    const CrashReport report = CheckCrashStates(SaveOf(GetParam()));
    if (GetParam().finding.empty()) {
        EXPECT_TRUE(report.Holds()) << report.Text();
        return;
    }
    ASSERT_EQ(report.findings.size(), 1U) << report.Text();
    EXPECT_NE(report.findings[0].find(GetParam().finding), std::string::npos) << report.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Saves, CrashModel,
    ::testing::Values(
        Protocol{"Replace", 274, {}, false, ""},
        Protocol{"ReplaceWithoutDataFsync",
                 274,
                 {"data fsync"},
                 false,
                 "no fsync of the new data before the rename"},
        Protocol{"ReplaceWithoutFolderFsync",
                 274,
                 {"folder fsync"},
                 false,
                 "no fsync of the folder after the rename"},
        Protocol{"InPlaceWithinOneSector", 274, {}, true, ""},
        Protocol{"InPlaceOverSectors", 2000, {}, true, "written in place and a crash can tear"}),
    RowName<Protocol>);

// A name the library does not call its own is a finding even when it holds
// nothing the user sees.
TEST(CrashModelNames, ForeignLeftoverIsNamed) {
    RecordedSave save = SaveOf({"Replace", 274, {}, false, ""});
    save.own_leftover = [](const std::string&) { return false; };
    const CrashReport report = CheckCrashStates(save);
    ASSERT_FALSE(report.Holds());
    EXPECT_NE(report.findings[0].find(".level.map.tmp, a name that is not the library's own"),
              std::string::npos)
        << report.Text();
}

} // namespace
