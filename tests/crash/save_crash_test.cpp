// Each path of the save run for real with its system calls recorded, and
// every state a crash could leave checked (crash_states.h): a new map, a
// replaced one, each kind that is written in place, and a PNG that kubrel-map
// renders.

#include "path_test.h"
#include "row_name.h"

#include <gtest/gtest.h>
#include <string>

using namespace kubrel;

namespace crash_test {
namespace {

using test_support::RowName;

int CheckEveryCrashState(PathFixture& fixture, std::string& message) {
    Report report;
    SaveRun run;
    if (const auto new_bytes = CleanSave(fixture, run, report)) {
        AddCrashFindings(fixture, run, *new_bytes, "", report);
    }
    return report.ExitCode(message);
}

class SaveCrashTest : public SavePathTest {};

TEST_P(SaveCrashTest, EveryCrashStateHoldsTheOldOrTheNewBytes) {
    RunChecks(CheckEveryCrashState);
}

INSTANTIATE_TEST_SUITE_P(Paths, SaveCrashTest, ::testing::ValuesIn(kPaths), RowName<SavePath>);

} // namespace
} // namespace crash_test
