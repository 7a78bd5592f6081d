/*
 * Sets up one save path's folder and runs one save of it with its system calls recorded.
 * PrepareAsRoot runs before the child starts and lays out the old files, the hard link and who
 * owns what. PrepareInChild runs inside the child: it mounts where the path needs it and notes the
 * target's old bytes and the folder's names. Reset uses those notes to put the folder back before
 * each save, so PrepareInChild must come first. Save snapshots the folder, then runs either the
 * map tool's render command or WriteMapFile, with a recorder that may fail one call.
 */
#include "save_paths.h"

#include "crash_levels.h"
#include "file_bytes.h"
#include "map_file.h"
#include "map_tool.h"
#include "private_mounts.h"
#include "run_as_user.h"
#include "temp_folder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace crash_test {

namespace fs = std::filesystem;
using namespace kubrel;
using crash_check::Bytes;

namespace {

const std::string kMap = "level.map";
const std::string kPicture = "picture.png";
const std::string kRendered = "in.map"; // the map that render reads

// A file of the old picture's place that is no map: any bytes will do.
Bytes OldPicture() {
    Bytes bytes(300, 0x50);
    bytes[0] = 0x89;
    return bytes;
}

// The trailing "; " lets several problems be joined into one string, as Give + Give does; an empty
// string means nothing failed.
std::string Problem(const std::string& what, int error) {
    return what + ": " + std::strerror(error) + "; ";
}

// Stops at the first call that fails, so a failed chown leaves the mode unchanged.
std::string Give(const fs::path& path, uid_t owner, gid_t group, mode_t mode) {
    if (::chown(path.c_str(), owner, group) != 0 || ::chmod(path.c_str(), mode) != 0) {
        return Problem("cannot give " + path.string(), errno);
    }
    return "";
}

// Makes the file hold exactly bytes, in place, keeping its inode.
std::string Overwrite(const fs::path& path, const Bytes& bytes) {
    // No O_CREAT: a missing target fails here instead of being made anew under a new inode.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        return Problem("cannot open " + path.string(), errno);
    }
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    ::close(fd);
    // A short write counts as failure; it sets no errno, so no system words are given.
    return written == static_cast<ssize_t>(bytes.size()) ? "" : "cannot rewrite " + path.string();
}

} // namespace

PathFixture::PathFixture(const SavePath& path, const fs::path& folder)
    : path_(path), folder_(folder), target_(path.png ? kPicture : kMap) {}

std::string PathFixture::PrepareAsRoot(const SavePath& path, const fs::path& folder) {
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0755);
    if (path.png) {
        WriteBytes(folder / kRendered, OldRecord());
    }
    // NewFile has no old target, and MountPoint's target is made in the child, on its own tmpfs.
    if (path.setup != Setup::NewFile && path.setup != Setup::MountPoint) {
        WriteBytes(folder / (path.png ? kPicture : kMap), path.png ? OldPicture() : OldRecord());
    }
    if (path.setup == Setup::HardLink) {
        const std::string name = path.png ? kPicture : kMap;
        fs::create_hard_link(folder / name, folder / ("other-" + name));
    }
    if (!path.as_user) {
        return "";
    }
    const test_support::TestUser tester = test_support::UnprivilegedUser();
    if (!test_support::CanSwitchUser()) {
        // The tester owns everything; only a closed folder can be made.
        return path.setup == Setup::ClosedFolder && ::chmod(folder.c_str(), 0555) != 0
                   ? Problem("cannot close the folder", errno)
                   : "";
    }
    switch (path.setup) {
    case Setup::ClosedFolder:
        // The tester owns the map, but root owns the folder, so the tester can rewrite the map yet
        // add no name beside it.
        return Give(folder / kMap, tester.uid, tester.gid, 0644) + Give(folder, 0, 0, 0755);
    case Setup::OtherUsersFile:
        // The map belongs to another uid and is writable through the shared group; the folder is
        // the tester's.
        return Give(folder / kMap, test_support::kStrangerUid, test_support::kSharedGid, 0664) +
               Give(folder, tester.uid, tester.gid, 0755);
    default:
        return Give(folder, tester.uid, tester.gid, 0755);
    }
}

std::string PathFixture::PrepareInChild() {
    if (path_.setup == Setup::MountPoint) {
        // A nonzero error here makes RunChecks skip the path rather than fail it.
        if (const int error = test_support::MountScratchFileSystem(folder_); error != 0) {
            return Problem("cannot mount a tmpfs", error);
        }
        WriteBytes(folder_ / "source.map", OldRecord());
        // An empty file is made first so the bind has a file to mount over.
        WriteBytes(folder_ / kMap, {});
        if (const int error = test_support::BindFile(folder_ / "source.map", folder_ / kMap);
            error != 0) {
            return Problem("cannot bind a file", error);
        }
    }
    // For a new file old_bytes_ stays empty, so Reset unlinks the target instead of rewriting it.
    if (fs::exists(TargetPath())) {
        old_bytes_ = ReadBytes(TargetPath());
    }
    for (const auto& name : test_support::ListFolder(folder_)) {
        names_.push_back(name);
    }
    return "";
}

std::string PathFixture::Reset() {
    std::string problems;
    if (old_bytes_) {
        problems += Overwrite(TargetPath(), *old_bytes_);
    } else if (::unlink(TargetPath().c_str()) != 0 && errno != ENOENT) {
        problems += Problem("cannot remove " + target_, errno);
    }
    for (const auto& name : test_support::ListFolder(folder_)) {
        // The target is restored above; any other name not seen at preparation is something a save
        // left, and is removed.
        if (std::find(names_.begin(), names_.end(), name) == names_.end() && name != target_ &&
            ::unlink((folder_ / name).c_str()) != 0) {
            problems += Problem("cannot remove " + name, errno);
        }
    }
    return problems;
}

SaveRun PathFixture::Save(std::optional<crash_check::Fault> fault) {
    SaveRun run;
    run.before = crash_check::SnapshotFolder(folder_.string());
    crash_check::CallRecorder recorder(fault);
    if (path_.png) {
        std::ostringstream out;
        std::ostringstream err;
        const std::vector<std::string> args{"render", (folder_ / kRendered).string(),
                                            TargetPath().string()};
        run.saved = RunMapTool(args, out, err) == kExitOk;
        run.message = err.str();
        // Trailing newlines are dropped, so the tool's error output reads like the library's
        // one-line message.
        while (!run.message.empty() && run.message.back() == '\n') {
            run.message.pop_back();
        }
    } else {
        const FileError result = WriteMapFile(TargetPath().string(), NewLevel());
        run.saved = !result.Failed();
        run.message = FailureText(result);
    }
    run.calls = recorder.Calls();
    run.fault_applied = recorder.FaultApplied();
    return run;
}

} // namespace crash_test
