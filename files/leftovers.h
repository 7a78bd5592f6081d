#pragma once

#include "file_error.h"

#include <string>
#include <sys/types.h>

namespace kubrel {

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
// Gives no failure when the name is free now; SaveUnderWay while a live save
// holds it; TemporaryNameTaken for a file (another user's file, a link, a
// folder) that no save of this user's left there, which it never removes;
// the errno of a failed removal (EPERM in an append-only
// folder) otherwise.
FileError FreeTemporaryName(int folder, const std::string& name, uid_t target_owner);

} // namespace kubrel
