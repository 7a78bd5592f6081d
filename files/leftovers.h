#pragma once

#include "file_error.h"

#include <cerrno>
#include <string>
#include <sys/types.h>

namespace kubrel {

// The words of a temporary name that another save, alive, holds.
inline constexpr const char* kSaveUnderWayWords = "Another save of this file is under way";

// The words of a temporary name taken by a file that no save of this user's
// left there (another user's file, a link, a folder): it is never removed.
inline constexpr const char* kTemporaryNameTakenWords =
    "The hidden name of the save's new file is taken by a file it may not remove";

// Whether error is FreeTemporaryName's refusal of a file it may not remove.
inline bool TemporaryNameTaken(const FileError& error) {
    return error.code == EEXIST && error.words == kTemporaryNameTakenWords;
}

// Frees the one temporary name of a target (TemporaryNameOf) in the open
// folder, found by that name alone, never by listing the folder. What is
// there is removed only when it is a dead save's leftover: a regular file with
// one link, owned by this user (or, for root, by `target_owner`, whose owner
// root's save gave it), that no live save holds: every save holds an
// open-file-description write lock (F_OFD_SETLK) on its new file from its
// creation to its end, which only a writer of the file can take, so a reader
// holding a read lock cannot make a leftover look alive. The remover takes
// that write lock itself before it removes the name, so two saves never
// remove each other's live file.
//
// Gives no failure when the name is free now; EAGAIN with kSaveUnderWayWords
// while a live save holds it; EEXIST with kTemporaryNameTakenWords for a file
// it may not remove; the errno of a failed removal (EPERM in an append-only
// folder) otherwise.
FileError FreeTemporaryName(int folder, const std::string& name, uid_t target_owner);

} // namespace kubrel
