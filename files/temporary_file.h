#pragma once

#include "file_descriptor.h"
#include "file_error.h"

#include <string>
#include <sys/types.h>

namespace kubrel {

// A new file in an open folder that is to take a target's name once it is
// complete, and that removes itself unless it was published.
//
// Where the file system allows, it has no name at all until Publish
// (O_TMPFILE): no one can open it, and a process killed before then leaves
// nothing. Elsewhere it is created under the target's one hidden name
// (TemporaryNameOf), exclusively and with the mode given. Either way it holds
// an open-file-description write lock from its creation to its end, so that
// FreeTemporaryName tells a live save's file from a dead one's. A dead save's
// file at that name is removed when the name is next needed; while a live
// save of the same target holds it, the creation waits for it, two seconds
// at most.
class TemporaryFile {
public:
    // Creates the file in `folder` for the name `target`, with `mode` (less the
    // umask); `target_owner` is the target's owner (FreeTemporaryName). The
    // folder descriptor must outlive the file. Fails with the errno of the
    // creation; EACCES, EPERM and EROFS mean the folder takes no new file.
    static Result<TemporaryFile> Create(int folder, const std::string& target, mode_t mode,
                                        uid_t target_owner);

    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    ~TemporaryFile();

    int Fd() const { return file_.Get(); }

    // Gives the file the target's name: over whatever is there when
    // `replace`, else only when the name is free (EEXIST otherwise). An
    // unnamed file that is to replace one is first linked in under the hidden
    // name, then renamed, so the target's name holds the old file or the
    // complete new one at every moment.
    FileError Publish(const std::string& target, bool replace);

private:
    TemporaryFile(int folder, FileDescriptor file, std::string name, uid_t target_owner);
    FileError LinkUnder(const std::string& name);

    int folder_;
    FileDescriptor file_;
    std::string name_; // its name in the folder; empty while it has none
    uid_t target_owner_;
    bool published_ = false;
};

// The one hidden name of target's temporary files: "." + target +
// ".kubrel-save", target shortened to fit in a name.
std::string TemporaryNameOf(const std::string& target);

} // namespace kubrel
