#pragma once

// Runs test code in a forked child and waits for it with a time limit: for
// code that changes process-wide settings, may hang, or replaces itself with
// another program.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace test_support {

struct ChildReport {
    bool started = false;   // the pipe and the fork worked
    bool timed_out = false; // killed for running too long
    bool exited = false;    // ended through exit (not a signal)
    int exit_code = -1;
    std::string message; // what the child handed back
};

namespace detail {

inline void WriteMessage(int fd, const std::string& message) {
    std::size_t done = 0;
    while (done < message.size()) {
        const ssize_t n = ::write(fd, message.data() + done, message.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// Reads the child's message until the pipe closes or the deadline passes.
inline bool ReadMessage(int fd, std::string& message,
                        std::chrono::steady_clock::time_point deadline) {
    char buffer[256];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd watch{fd, POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return true;
        }
        message.append(buffer, static_cast<std::size_t>(n));
    }
}

// Waits for the child until the deadline; kills it when the deadline passes.
inline void Reap(pid_t pid, std::chrono::steady_clock::time_point deadline, ChildReport& outcome) {
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            outcome.timed_out = true;
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    outcome.exited = WIFEXITED(status);
    outcome.exit_code = outcome.exited ? WEXITSTATUS(status) : -1;
}

} // namespace detail

// Runs body in a forked child, so that it may change process-wide settings
// (resource limits, signal dispositions) without touching the test process.
// body returns the child's exit code and may fill message, which reaches the
// parent through a pipe. A child still running after `limit` is killed, so a
// stuck child cannot hang the test. The child ends with _exit and runs no
// handlers or destructors of the test process. The pipe is closed on exec:
// a body that execs another program hands back no message, and the parent
// then waits for that program's exit under the same limit.
inline ChildReport RunInChild(const std::function<int(std::string& message)>& body,
                              std::chrono::seconds limit = std::chrono::seconds(30)) {
    ChildReport outcome;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return outcome;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return outcome;
    }
    if (pid == 0) {
        ::close(fds[0]);
        std::string message;
        int code = 125;
        try {
            code = body(message);
        } catch (const std::exception& error) {
            message = error.what();
        } catch (...) {
            message = "unknown exception";
        }
        detail::WriteMessage(fds[1], message);
        ::_exit(code);
    }
    ::close(fds[1]);
    outcome.started = true;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    detail::ReadMessage(fds[0], outcome.message, deadline);
    ::close(fds[0]);
    detail::Reap(pid, deadline, outcome);
    return outcome;
}

// A program held open by a descriptor, opened while the test still has its own
// rights. A child that has since become another user runs it through the
// descriptor: exec then needs the file's execute bit only, not the right to
// search the folders above it, so the build tree may sit anywhere (in a 0700
// home folder, say). The descriptor is closed on exec, which suits compiled
// programs; a #! script would need it left open for its interpreter.
class Executable {
public:
    explicit Executable(std::string path)
        : path_(std::move(path)), fd_(::open(path_.c_str(), O_RDONLY | O_CLOEXEC)) {}
    Executable(const Executable&) = delete;
    Executable& operator=(const Executable&) = delete;
    ~Executable() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    bool Opened() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    // Replaces the calling process with the program; returns only on failure.
    void Exec(char* const argv[], char* const envp[]) const { ::fexecve(fd_, argv, envp); }

private:
    std::string path_;
    int fd_;
};

} // namespace test_support
