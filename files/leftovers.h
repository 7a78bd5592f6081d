#pragma once

#include <string>

namespace kubrel {

// Removes from the open folder the temporary files that earlier saves of
// target left when they were killed between naming their file and renaming
// it: regular files of target's temporary naming (IsTemporaryNameOf), owned by
// this user, that no live save holds locked. Best effort: a folder that cannot
// be listed, or a file that cannot be removed, is left as it is.
void RemoveLeftovers(int folder, const std::string& target);

} // namespace kubrel
