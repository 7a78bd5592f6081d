#pragma once

// Runs test code that mounts file systems, without touching the machine's own
// mounts: the child gets a mount namespace of its own in which every mount is
// private, so whatever it mounts is seen by no one else and vanishes with it.

#include "child_process.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>

namespace test_support {

// The exit code of a child that the machine gave no mount namespace of its
// own (no CAP_SYS_ADMIN, as in many containers); its message says why.
inline constexpr int kNoPrivateMounts = 123;

// Runs body in a forked child (see RunInChild) inside a private
// mount namespace.
inline ChildReport RunWithPrivateMounts(const std::function<int(std::string& message)>& body) {
    return RunInChild([&](std::string& message) {
        if (::unshare(CLONE_NEWNS) != 0) {
            message =
                std::string("no mount namespace of its own: unshare: ") + std::strerror(errno);
            return kNoPrivateMounts;
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            message = std::string("cannot make the mounts private: ") + std::strerror(errno);
            return kNoPrivateMounts;
        }
        return body(message);
    });
}

// Mounts a small empty tmpfs on the folder; returns 0 or the errno.
inline int MountScratchFileSystem(const std::string& folder) {
    return ::mount("kubrel-test", folder.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0 ? 0
                                                                                         : errno;
}

// Makes the file system mounted on the folder read-only; returns 0 or the errno.
inline int RemountReadOnly(const std::string& folder) {
    return ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0 ? 0
                                                                                           : errno;
}

// Mounts the file `source` over the file `target`; returns 0 or the errno.
inline int BindFile(const std::string& source, const std::string& target) {
    return ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0 ? 0 : errno;
}

} // namespace test_support
