#pragma once

// Another user's program running beside a test: started as that user in a
// forked child, it runs its loop until the test stops it.

#include "run_as_user.h"

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace files_test {

class UserAtWork {
public:
    // Runs `loop` over and over as `user` until Stop.
    UserAtWork(const test_support::TestUser& user, std::function<void()> loop) {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::setgroups(user.groups.size(), user.groups.data()) != 0 ||
                ::setresgid(user.gid, user.gid, user.gid) != 0 ||
                ::setresuid(user.uid, user.uid, user.uid) != 0) {
                ::_exit(test_support::kCannotSwitchUser);
            }
            for (;;) {
                loop();
            }
        }
    }
    UserAtWork(const UserAtWork&) = delete;
    UserAtWork& operator=(const UserAtWork&) = delete;
    ~UserAtWork() { Stop(); }

    bool Started() const { return pid_ > 0; }

    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
};

} // namespace files_test
