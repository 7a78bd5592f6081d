#pragma once

// The paths a save can take, each set up in a folder of its own and saved
// again and again with its calls recorded: a new map, a replaced map, each
// case that is written in place, and a PNG that kubrel-map renders.

#include "call_recorder.h"
#include "crash_states.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace crash_test {

enum class Setup {
    NewFile,        // nothing at the target's name
    Replace,        // an old file of the tester's, alone
    HardLink,       // the old file has a second name, other-NAME
    ClosedFolder,   // the folder takes no new file from the tester
    OtherUsersFile, // another user's group-writable map in the tester's folder
    MountPoint,     // the map is a file mounted over another
};

struct SavePath {
    std::string name;
    Setup setup = Setup::Replace;
    bool png = false;      // kubrel-map render writes a PNG, not a map
    bool in_place = false; // the contract writes this one in place
    bool as_user = false;  // needs an ordinary user (root passes every check)
};

inline void PrintTo(const SavePath& path, std::ostream* out) {
    *out << path.name;
}

// One save as it went.
struct SaveRun {
    bool saved = false;
    std::string message; // the reason, or kubrel-map's error output
    std::vector<crash_check::CallRecord> calls;
    bool fault_applied = false;
    crash_check::FolderSnapshot before;
};

// The folder of one path, put back to its old state before each save.
class PathFixture {
public:
    PathFixture(const SavePath& path, const std::filesystem::path& folder);

    // Prepares what must be done as root, before the save runs as the user.
    static std::string PrepareAsRoot(const SavePath& path, const std::filesystem::path& folder);

    // Finishes what the child must do itself (mounts); returns what failed.
    std::string PrepareInChild();

    // Puts the old bytes back and removes every name the last save added;
    // returns what could not be done.
    std::string Reset();
    SaveRun Save(std::optional<crash_check::Fault> fault);

    const SavePath& Path() const { return path_; }
    const std::string& Target() const { return target_; }
    const std::optional<crash_check::Bytes>& OldBytes() const { return old_bytes_; }
    std::filesystem::path Folder() const { return folder_; }
    std::filesystem::path TargetPath() const { return folder_ / target_; }

private:
    SavePath path_;
    std::filesystem::path folder_;
    std::string target_;
    std::optional<crash_check::Bytes> old_bytes_;
    std::vector<std::string> names_; // the folder's names when it is as it was
};

} // namespace crash_test
