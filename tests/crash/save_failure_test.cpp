// Each path of the save with each of its system calls failed in turn:
// ENOSPC, EIO, EDQUOT and EINTR, and a read or write cut short. The outcome
// must keep the save's contract: a save that reports success holds the new
// bytes; a failed one keeps the old and says why in the system's words; no
// name is left behind; a path that replaces the file never falls back to
// writing it in place; a write in place starts only once the space for the
// whole of it is known to be there.

#include "path_test.h"
#include "row_name.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace crash_test {
namespace {

using crash_check::Fault;

// The library's words for a failed save that did not leave the old file.
const std::string kNewBytesIn = "the new bytes are in";
const std::string kDamaged = "the file is damaged";
using test_support::ListFolder;
using test_support::RowName;

ino_t OldInode(const SaveRun& run, const std::string& target) {
    const auto found = run.before.names.find(target);
    return found == run.before.names.end() ? 0 : found->second;
}

bool WritesTo(const CallRecord& call, ino_t inode) {
    return !call.Failed() && call.inode == inode &&
           (call.kind == CallKind::Write || call.kind == CallKind::Truncate);
}

// A call that tells whether a write can land: room reserved for it, the
// file-size limit, the space left.
bool AsksForRoom(const CallRecord& call) {
    return call.call == "fallocate" || call.call == "getrlimit" || call.call == "fstatfs";
}

// The checks of one save with one call failed.
class FaultedSave {
public:
    FaultedSave(const PathFixture& fixture, const SaveRun& run, const Fault& fault,
                const Bytes& new_bytes, Report& report)
        : fixture_(fixture), run_(run), fault_(fault), new_bytes_(new_bytes), report_(report),
          context_(fault.Describe() + " (" + Failing() + "): ") {}

    void Check() {
        CheckOutcome();
        CheckNames();
        if (fixture_.Path().in_place) {
            CheckRoomBeforeWriting();
        } else {
            CheckNeverInPlace();
            AddCrashFindings(fixture_, run_, new_bytes_, context_, report_);
        }
    }

private:
    std::string Failing() const {
        return fault_.call < run_.calls.size() ? run_.calls[fault_.call].call : "?";
    }

    void CheckOutcome() {
        const Bytes now = ReadBytes(fixture_.TargetPath());
        const bool exists = std::filesystem::exists(fixture_.TargetPath());
        if (run_.saved) {
            if (now != new_bytes_) {
                report_.Add(context_ +
                            "reported saved, but the target does not hold the new bytes");
            }
            return;
        }
        if (fault_.cut_short) {
            report_.Add(context_ + "a short transfer failed the save: " + run_.message);
        }
        CheckWhatTheMessageSays(now, exists);
        if (!fault_.cut_short &&
            run_.message.find(std::strerror(fault_.error)) == std::string::npos) {
            report_.Add(context_ + "the message does not give the system's words \"" +
                        std::strerror(fault_.error) + "\": " + run_.message);
        }
    }

    // A failed save leaves the old file, unless its words say otherwise
    // (in_place_write.h): the new bytes are in, or the file is damaged.
    void CheckWhatTheMessageSays(const Bytes& now, bool exists) {
        const auto& old = fixture_.OldBytes();
        const bool says_new = Says(kNewBytesIn);
        if (exists && now == new_bytes_) {
            if (!says_new) {
                report_.Add(context_ + "the save failed (" + run_.message +
                            ") and left the new bytes without saying so");
            }
        } else if (old ? now != *old : exists) {
            if (!Says(kDamaged)) {
                report_.Add(context_ + "the save failed (" + run_.message +
                            ") and left neither the old bytes nor the new");
            }
        } else if (says_new) {
            report_.Add(context_ + "says the new bytes are in, but the old are: " + run_.message);
        }
    }

    bool Says(const std::string& words) const {
        return run_.message.find(words) != std::string::npos;
    }

    void CheckNames() {
        std::set<std::string> expected;
        for (const auto& [name, inode] : run_.before.names) {
            expected.insert(name);
        }
        if (run_.saved || Says(kNewBytesIn)) {
            expected.insert(fixture_.Target());
        }
        std::set<std::string> now = ListFolder(fixture_.Folder());
        for (auto name = now.begin(); name != now.end();) {
            // Folders and links are not in the snapshot, and no save makes one.
            name = std::filesystem::is_regular_file(
                       std::filesystem::symlink_status(fixture_.Folder() / *name))
                       ? std::next(name)
                       : now.erase(name);
        }
        for (const std::string& name : now) {
            if (!expected.contains(name) && !RemovalFailed(name)) {
                report_.Add(context_ + "left " + name + " behind");
            }
        }
    }

    // A name whose own removal was the failed call cannot be helped.
    bool RemovalFailed(const std::string& name) const {
        const CallRecord& failed = run_.calls[fault_.call];
        return failed.kind == CallKind::Unlink && failed.name == name &&
               OwnLeftover(fixture_.Target(), name);
    }

    // A path that replaces the map must not turn to writing it in place for
    // a failure that is no reason to (a full disk, an I/O error).
    void CheckNeverInPlace() {
        const ino_t old_inode = OldInode(run_, fixture_.Target());
        for (const CallRecord& call : run_.calls) {
            if (old_inode != 0 && WritesTo(call, old_inode)) {
                report_.Add(context_ + "wrote the old file in place (" +
                            crash_check::Describe(call) + ")");
                return;
            }
        }
    }

    // A save stopped for want of room must have asked before writing in
    // place: a call that tells whether the write can land, failed with
    // ENOSPC or EDQUOT, must not come after a byte written in place.
    void CheckRoomBeforeWriting() {
        if (run_.saved || fault_.cut_short || (fault_.error != ENOSPC && fault_.error != EDQUOT) ||
            !AsksForRoom(run_.calls[fault_.call])) {
            return;
        }
        const ino_t old_inode = OldInode(run_, fixture_.Target());
        for (std::size_t i = 0; i < fault_.call; ++i) {
            if (WritesTo(run_.calls[i], old_inode)) {
                report_.Add(context_ +
                            "wrote in place before making sure the whole write can land (" +
                            crash_check::Describe(run_.calls[i]) + " came first)");
                return;
            }
        }
    }

    const PathFixture& fixture_;
    const SaveRun& run_;
    const Fault& fault_;
    const Bytes& new_bytes_;
    Report& report_;
    std::string context_;
};

// The faults to try at one call of the unfaulted save.
std::vector<Fault> FaultsAt(std::size_t index, const CallRecord& call) {
    std::vector<Fault> faults;
    if (call.call == "geteuid") {
        return faults; // it cannot fail
    }
    for (const int error : {ENOSPC, EIO, EDQUOT, EINTR}) {
        faults.push_back({index, error, false});
    }
    if (call.call == "read" || call.call == "pread" || call.call == "write" ||
        call.call == "pwrite") {
        faults.push_back({index, 0, true});
    }
    return faults;
}

int CheckEveryFailingCall(PathFixture& fixture, std::string& message) {
    Report report;
    SaveRun clean;
    const auto new_bytes = CleanSave(fixture, clean, report);
    if (!new_bytes) {
        return report.ExitCode(message);
    }
    for (std::size_t i = 0; i < clean.calls.size(); ++i) {
        for (const Fault& fault : FaultsAt(i, clean.calls[i])) {
            if (const std::string problem = fixture.Reset(); !problem.empty()) {
                report.Add("cannot reset the folder: " + problem);
                return report.ExitCode(message);
            }
            const SaveRun run = fixture.Save(fault);
            if (run.fault_applied) {
                FaultedSave(fixture, run, fault, *new_bytes, report).Check();
            }
        }
    }
    return report.ExitCode(message);
}

std::vector<SavePath> WithHardLinkedPng(std::vector<SavePath> paths) {
    paths.push_back({"HardLinkedPng", Setup::HardLink, true, true});
    return paths;
}

class SaveFailureTest : public SavePathTest {};

TEST_P(SaveFailureTest, EveryFailingCallKeepsTheContract) {
    RunChecks(CheckEveryFailingCall);
}

// A PNG spans several sectors: written in place, a crash can tear it, as it
// can any file rewritten in place, so only its failures are checked.
INSTANTIATE_TEST_SUITE_P(Paths, SaveFailureTest, ::testing::ValuesIn(WithHardLinkedPng(kPaths)),
                         RowName<SavePath>);

} // namespace
} // namespace crash_test
