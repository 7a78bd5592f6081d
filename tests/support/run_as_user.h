#pragma once

// Runs test code as an ordinary user. CI and developers' machines run the
// tests as root, whom no permission stops, so a test of what a user may not
// do runs its body in a forked child that has dropped to another user.

#include "child_process.h"

#include <functional>
#include <grp.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace test_support {

// The exit code of a child that could not become the user it was to run as.
inline constexpr int kCannotSwitchUser = 124;

// Ids that no account on a test machine is expected to hold: the owner and
// group of "another user's" files.
inline constexpr uid_t kStrangerUid = 64999;
inline constexpr gid_t kSharedGid = 64998;

struct TestUser {
    uid_t uid;
    gid_t gid;                 // the primary group
    std::vector<gid_t> groups; // every group the user is in, the primary one too
};

// True when tests may become another user, that is when they run as root.
inline bool CanSwitchUser() {
    return ::geteuid() == 0;
}

// The user that tests of permissions run as: nobody (65534), also a member of
// kSharedGid, when the tests run as root; otherwise the tester, unchanged.
inline TestUser UnprivilegedUser() {
    if (CanSwitchUser()) {
        return {65534, 65534, {65534, kSharedGid}};
    }
    return {::geteuid(), ::getegid(), {::getegid()}};
}

// Runs body in a forked child (see RunInChild) as `user`: groups,
// then group, then user are switched for real, saved ids included, so the
// child cannot take root back. A child that cannot switch exits with
// kCannotSwitchUser and says why in its message.
inline ChildReport RunAsUser(const TestUser& user,
                             const std::function<int(std::string& message)>& body,
                             std::chrono::seconds limit = std::chrono::seconds(30)) {
    return RunInChild(
        [&](std::string& message) {
            if (::geteuid() == user.uid) {
                return body(message);
            }
            if (::setgroups(user.groups.size(), user.groups.data()) != 0 ||
                ::setresgid(user.gid, user.gid, user.gid) != 0 ||
                ::setresuid(user.uid, user.uid, user.uid) != 0) {
                message = "cannot switch to user " + std::to_string(user.uid);
                return kCannotSwitchUser;
            }
            return body(message);
        },
        limit);
}

} // namespace test_support
