#pragma once

// Runs the built kubrel-map as a user would, in a fresh folder per test and
// with no display in its environment, and hands back what it printed.

#include "child_process.h"
#include "file_bytes.h"
#include "level.h"
#include "map_file.h"
#include "row_name.h"
#include "sample_levels.h"
#include "temp_folder.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace maptool_test {

using namespace kubrel;

namespace fs = std::filesystem;

struct ToolRun {
    int status = -1; // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Writes the level's 274-byte record to path, cut to `size` bytes when smaller.
inline std::string WriteMapAt(const fs::path& path, const Level& level,
                              std::size_t size = MAP_FILE_SIZE) {
    const std::vector<std::uint8_t> record = test_support::RecordOf(level);
    WriteBytes(path, std::span(record).first(size));
    return path.string();
}

// The environment without anything that would give Qt a display.
inline std::vector<std::string> HeadlessEnvironment() {
    std::vector<std::string> kept;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        if (!variable.starts_with("DISPLAY=") && !variable.starts_with("WAYLAND_DISPLAY=") &&
            !variable.starts_with("QT_QPA_PLATFORM=")) {
            kept.push_back(variable);
        }
    }
    return kept;
}

inline std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// A fresh, empty folder for each test (see TempFolderTest), and the program
// run from inside it.
class MapToolTest : public test_support::TempFolderTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        fs::create_directory(Folder() / ".output");
    }

    // The names in the test's folder, hidden files included, the runner's own
    // output folder left out.
    std::set<std::string> FolderNames() const {
        std::set<std::string> names = test_support::ListFolder(Folder());
        names.erase(".output");
        return names;
    }

    std::string WriteMap(const std::string& name, const Level& level,
                         std::size_t size = MAP_FILE_SIZE) const {
        return WriteMapAt(Folder() / name, level, size);
    }

    // Runs kubrel-map with these arguments. before_exec runs in the child just
    // before the program starts (only async-signal-safe calls belong there).
    ToolRun Run(std::vector<std::string> args,
                const std::function<void()>& before_exec = {}) const {
        const std::string outPath = (Folder() / ".output" / "stdout").string();
        const std::string errPath = (Folder() / ".output" / "stderr").string();
        // Opened here, before before_exec may drop to another user.
        const test_support::Executable program(KUBREL_MAP_PROGRAM);
        if (!program.Opened()) {
            ADD_FAILURE() << "cannot open " << program.Path() << ": " << std::strerror(errno);
            return {};
        }
        args.insert(args.begin(), program.Path());
        std::vector<char*> argv = Pointers(args);
        std::vector<std::string> environment = HeadlessEnvironment();
        std::vector<char*> envp = Pointers(environment);

        // The program is killed after a minute rather than hanging the suite.
        const test_support::ChildReport child = test_support::RunInChild(
            [&](std::string&) {
                const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
                    ::chdir(Folder().c_str()) != 0) {
                    return 126;
                }
                if (before_exec) {
                    before_exec();
                }
                program.Exec(argv.data(), envp.data());
                return 127;
            },
            std::chrono::seconds(60));
        ToolRun result;
        if (!child.started) {
            ADD_FAILURE() << "cannot start " << KUBREL_MAP_PROGRAM << ": " << std::strerror(errno);
            return result;
        }
        result.status = child.exited ? child.exit_code : -1;
        result.out = ReadText(outPath);
        result.err = ReadText(errPath);
        return result;
    }
};

using namespace test_support;

} // namespace maptool_test
