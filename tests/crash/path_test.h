#pragma once

// What the crash and failure tests of the save's paths share: a child set up
// for the path, the unfaulted save, and the findings handed back.

#include "crash_levels.h"
#include "file_bytes.h"
#include "private_mounts.h"
#include "run_as_user.h"
#include "save_paths.h"
#include "temp_folder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace crash_test {

using crash_check::Bytes;
using crash_check::CallKind;
using crash_check::CallRecord;

inline constexpr std::size_t kMostFindings = 8;
inline constexpr int kFound = 1;

// What the library may leave of a save that a crash cut short: a hidden
// name made from the target's.
inline bool OwnLeftover(const std::string& target, const std::string& name) {
    return name.starts_with("." + target + ".");
}

// Collects what went wrong, a few lines of it, for the child's message.
class Report {
public:
    void Add(const std::string& line) {
        if (++count_ <= kMostFindings) {
            text_ += line + "\n";
        }
    }
    int ExitCode(std::string& message) const {
        message = text_;
        if (count_ > kMostFindings) {
            message += "... and " + std::to_string(count_ - kMostFindings) + " more\n";
        }
        return count_ == 0 ? 0 : kFound;
    }

private:
    std::size_t count_ = 0;
    std::string text_;
};

inline crash_check::RecordedSave Recorded(const PathFixture& fixture, const SaveRun& run,
                                          const Bytes& new_bytes) {
    crash_check::RecordedSave save;
    save.before = run.before;
    save.target = fixture.Target();
    save.new_bytes = new_bytes;
    save.reported_saved = run.saved;
    save.calls = run.calls;
    save.own_leftover = [target = fixture.Target()](const std::string& name) {
        return OwnLeftover(target, name);
    };
    return save;
}

// Adds what the crash-state checker finds in the recorded save.
inline void AddCrashFindings(const PathFixture& fixture, const SaveRun& run, const Bytes& new_bytes,
                             const std::string& context, Report& report) {
    const crash_check::CrashReport crashes =
        crash_check::CheckCrashStates(Recorded(fixture, run, new_bytes));
    for (const std::string& finding : crashes.findings) {
        report.Add(context + finding);
    }
}

// The unfaulted save: it must succeed, and every crash state must hold.
// Gives the new bytes, or nothing when the save failed.
inline std::optional<Bytes> CleanSave(PathFixture& fixture, SaveRun& run, Report& report) {
    if (const std::string problem = fixture.Reset(); !problem.empty()) {
        report.Add("cannot reset the folder: " + problem);
        return std::nullopt;
    }
    run = fixture.Save(std::nullopt);
    if (!run.saved) {
        report.Add("the save failed: " + run.message);
        return std::nullopt;
    }
    if (std::none_of(run.calls.begin(), run.calls.end(),
                     [](const CallRecord& call) { return call.kind == CallKind::Write; })) {
        report.Add("no write of the save went through the library's system calls");
    }
    Bytes new_bytes = fixture.Path().png ? ReadBytes(fixture.TargetPath()) : NewRecord();
    if (ReadBytes(fixture.TargetPath()) != new_bytes) {
        report.Add("the save reported success but the target does not hold the new bytes");
    }
    return new_bytes;
}

inline const std::vector<SavePath> kPaths{
    {"NewMap", Setup::NewFile},
    {"ReplacedMap", Setup::Replace},
    {"HardLinkedMap", Setup::HardLink, false, true},
    {"MapInClosedFolder", Setup::ClosedFolder, false, true, true},
    {"OtherUsersMap", Setup::OtherUsersFile, false, true, true},
    {"MountedMap", Setup::MountPoint, false, true},
    {"NewPng", Setup::NewFile, true},
    {"ReplacedPng", Setup::Replace, true},
};

// Runs body in a child set up for the path: as the tester, or with mounts
// of its own, where the path needs it; skips where the machine cannot.
class SavePathTest : public test_support::TempFolderTest,
                     public ::testing::WithParamInterface<SavePath> {
protected:
    void SetUp() override {
        test_support::TempFolderTest::SetUp();
        ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
        if (GetParam().setup == Setup::OtherUsersFile && !test_support::CanSwitchUser()) {
            GTEST_SKIP() << "another user's file needs the tests to run as root";
        }
    }

    void TearDown() override {
        ::chmod(Maps().c_str(), 0755); // lets a tester who is not root clean up
        test_support::TempFolderTest::TearDown();
    }

    std::filesystem::path Maps() const { return Folder() / "maps"; }

    void RunChecks(int (*body)(PathFixture&, std::string&)) {
        const SavePath& path = GetParam();
        const std::string problem = PathFixture::PrepareAsRoot(path, Maps());
        ASSERT_EQ(problem, "");
        const std::filesystem::path maps = Maps();
        auto child_body = [&path, &maps, body](std::string& message) {
            PathFixture fixture(path, maps);
            message = fixture.PrepareInChild();
            if (!message.empty()) {
                return path.setup == Setup::MountPoint ? test_support::kNoPrivateMounts : kFound;
            }
            return body(fixture, message);
        };
        const test_support::ChildReport child =
            path.setup == Setup::MountPoint ? test_support::RunWithPrivateMounts(child_body)
            : path.as_user ? test_support::RunAsUser(test_support::UnprivilegedUser(), child_body,
                                                     std::chrono::seconds(120))
                           : test_support::RunInChild(child_body, std::chrono::seconds(120));
        ASSERT_TRUE(child.started);
        ASSERT_FALSE(child.timed_out) << child.message;
        ASSERT_TRUE(child.exited) << "the child died from a signal: " << child.message;
        if (child.exit_code == test_support::kNoPrivateMounts) {
            GTEST_SKIP() << "this machine gives the tests no mounts of their own: "
                         << child.message;
        }
        EXPECT_EQ(child.exit_code, 0) << child.message;
    }
};

} // namespace crash_test
