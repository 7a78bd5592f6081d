#include "leftovers.h"

#include "file_descriptor.h"
#include "located_file.h"
#include "system_calls.h"
#include "temporary_file.h"

#include <array>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <vector>

namespace kubrel {

namespace {

// The names in the folder that are temporary names of target's.
std::vector<std::string> CandidatesIn(int folder, const std::string& target) {
    std::vector<std::string> names;
    FileDescriptor listing(Sys().openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (!listing.Valid()) {
        return names;
    }
    alignas(dirent64) std::array<char, 8192> buffer{};
    for (;;) {
        const ssize_t got = Sys().getdents64(listing.Get(), buffer.data(), buffer.size());
        if (got <= 0) {
            return names;
        }
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
            if (IsTemporaryNameOf(entry->d_name, target)) {
                names.emplace_back(entry->d_name);
            }
            at += entry->d_reclen;
        }
    }
}

// Removes name when it is a dead save's file of this user's.
void RemoveIfLeftOver(int folder, const std::string& name) {
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    FileDescriptor file(Sys().openat(folder, name.c_str(), kFlags, 0));
    struct stat status {};
    if (!file.Valid() || Sys().fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != Sys().geteuid() || Sys().flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
        return;
    }
    struct stat named {};
    if (Sys().fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(named, status)) {
        Sys().unlinkat(folder, name.c_str(), 0);
    }
}

} // namespace

void RemoveLeftovers(int folder, const std::string& target) {
    for (const std::string& name : CandidatesIn(folder, target)) {
        RemoveIfLeftOver(folder, name);
    }
}

} // namespace kubrel
