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
// nothing. Elsewhere it is created under a hidden name of the target's own
// (TemporaryNameOf), exclusively and with the mode given. Either way it holds
// an exclusive flock from its creation to its end, so that RemoveLeftovers
// tells a live save's file from a dead one's.
class TemporaryFile {
public:
    // Creates the file in `folder` for the name `target`, with `mode` (less the
    // umask). The folder descriptor must outlive the file. Fails with the
    // errno of the creation; EACCES, EPERM and EROFS mean the folder takes no
    // new file.
    static Result<TemporaryFile> Create(int folder, const std::string& target, mode_t mode);

    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    ~TemporaryFile();

    int Fd() const { return file_.Get(); }

    // Gives the file the target's name: over whatever is there when
    // `replace`, else only when the name is free (EEXIST otherwise). An
    // unnamed file is first linked in under a hidden name, then renamed, so
    // the target's name holds the old file or the complete new one at every
    // moment.
    FileError Publish(const std::string& target, bool replace);

private:
    TemporaryFile(int folder, FileDescriptor file, std::string name);
    FileError LinkUnder(const std::string& name);

    int folder_;
    FileDescriptor file_;
    std::string name_; // its name in the folder; empty while it has none
    bool published_ = false;
};

// A hidden name for a temporary file of target's: "." + target + "." + eight
// random letters and digits + ".tmp", shortened to fit in a name.
std::string TemporaryNameOf(const std::string& target);

// Whether name is one that TemporaryNameOf gives for target.
bool IsTemporaryNameOf(const std::string& name, const std::string& target);

} // namespace kubrel
