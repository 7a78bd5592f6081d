#pragma once

// A git repository in a test's folder, set up as kubrel-map(1) tells a level
// designer: the packaged gitattributes and the merge driver's two settings.
// git runs as a user's would, the built kubrel-map first on its PATH, with
// nothing of the machine's or the user's git configuration. A fixture whose
// RunsAsUser is true runs git, and so the driver, as an ordinary user, in a
// repository of that user's, when the tests run as root.

#include "map_tool_runner.h"
#include "run_as_user.h"

#include <sstream>
#include <string_view>

namespace maptool_test {

// The map the repository's tests change, and what git calls it.
inline constexpr const char* kRepoMap = "level.map";

// Where an executable named `name` is on the PATH; empty when nowhere.
inline std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

class GitRepositoryTest : public MapToolTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MapToolTest::SetUp());
        git_ = FindOnPath("git");
        ASSERT_FALSE(git_.empty()) << "git not found; install the Debian package git "
                                      "(make deps installs it)";
        fs::create_directories(Folder() / "home");
        fs::create_directories(Repo());
        tools_ = fs::path(KUBREL_MAP_PROGRAM).parent_path();
        if (RunsAsUser() && test_support::CanSwitchUser()) {
            ASSERT_NO_FATAL_FAILURE(HandToUser());
        }
        ASSERT_NO_FATAL_FAILURE(Git({"init", "-q", "-b", "main"}));
        ASSERT_NO_FATAL_FAILURE(
            Git({"config", "merge.kubrel-map.name", "Kubrel maps, tile by tile"}));
        ASSERT_NO_FATAL_FAILURE(
            Git({"config", "merge.kubrel-map.driver", "kubrel-map merge %O %A %B %P"}));
        fs::copy_file(KUBREL_GITATTRIBUTES, Repo() / ".gitattributes");
        GiveToUser(Repo() / ".gitattributes");
    }

    virtual bool RunsAsUser() const { return false; }

    // The user git runs as, when not the tests' own.
    const std::optional<test_support::TestUser>& User() const { return user_; }

public:
    fs::path Repo() const { return Folder() / "repo"; }
    fs::path RepoMap() const { return Repo() / kRepoMap; }

    // Runs git in the repository; fails the test when it does not exit with
    // `expected` (any status when it is negative).
    ToolRun Git(const std::vector<std::string>& args, int expected = 0) const {
        std::vector<std::string> argv{"git"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp = Pointers(argv);
        std::vector<std::string> environment = GitEnvironment();
        std::vector<char*> envp = Pointers(environment);
        const std::string outPath = (Folder() / ".output" / "git-out").string();
        const std::string errPath = (Folder() / ".output" / "git-err").string();
        const test_support::ChildReport child = test_support::RunInChild(
            [&](std::string&) {
                const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                const int none = ::open("/dev/null", O_RDONLY);
                if (out < 0 || err < 0 || none < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
                    ::dup2(none, 0) < 0 || ::chdir(Repo().c_str()) != 0) {
                    return 126;
                }
                if (user_ && (::setgroups(user_->groups.size(), user_->groups.data()) != 0 ||
                              ::setresgid(user_->gid, user_->gid, user_->gid) != 0 ||
                              ::setresuid(user_->uid, user_->uid, user_->uid) != 0)) {
                    return test_support::kCannotSwitchUser;
                }
                ::umask(022);
                ::execve(git_.c_str(), argp.data(), envp.data());
                return 127;
            },
            std::chrono::seconds(60));
        ToolRun result;
        result.status = child.exited ? child.exit_code : -1;
        result.out = ReadText(outPath);
        result.err = ReadText(errPath);
        if (expected >= 0) {
            EXPECT_EQ(result.status, expected) << "git " << ::testing::PrintToString(args) << "\n"
                                               << result.out << result.err;
        }
        return result;
    }

protected:
    // Makes the map hold the level, or these bytes, and commits everything.
    void CommitMap(const Level& level, const std::string& message) const {
        WriteMapAt(RepoMap(), level);
        GiveToUser(RepoMap());
        Commit(message);
    }
    void CommitBytes(std::span<const std::uint8_t> bytes, const std::string& message) const {
        WriteBytes(RepoMap(), bytes);
        GiveToUser(RepoMap());
        Commit(message);
    }
    void Commit(const std::string& message) const {
        Git({"add", "-A"});
        Git({"commit", "-q", "-m", message});
    }

    // What `git status --porcelain` says of the map: "UU" unmerged, "AA" added
    // on both sides and unmerged, "" clean.
    std::string MapStatus() const {
        const std::string out = Git({"status", "--porcelain", "--", kRepoMap}).out;
        return out.substr(0, out.find(' '));
    }

private:
    // Makes the test's folder the user's, and puts a copy of kubrel-map where
    // the user may run it: the build tree may lie in a folder only its owner
    // may enter, as /root.
    void HandToUser() {
        user_ = test_support::UnprivilegedUser();
        tools_ = Folder() / "bin";
        fs::create_directories(tools_);
        fs::copy_file(KUBREL_MAP_PROGRAM, tools_ / "kubrel-map");
        fs::permissions(tools_ / "kubrel-map", fs::perms(0755));
        for (const fs::path& path : {Folder(), Folder() / "home", Repo()}) {
            GiveToUser(path);
        }
    }

    void GiveToUser(const fs::path& path) const {
        if (user_) {
            ASSERT_EQ(::chown(path.c_str(), user_->uid, user_->gid), 0)
                << path << ": " << std::strerror(errno);
        }
    }

    std::vector<std::string> GitEnvironment() const {
        std::vector<std::string> environment;
        const auto ours = [](std::string_view variable) {
            for (const std::string_view name :
                 {"PATH=", "HOME=", "XDG_CONFIG_HOME=", "LC_ALL=", "LANG=", "EMAIL=", "GIT_"}) {
                if (variable.starts_with(name)) {
                    return true;
                }
            }
            return false;
        };
        for (const std::string& variable : HeadlessEnvironment()) {
            if (!ours(variable)) {
                environment.push_back(variable);
            }
        }
        const char* path = std::getenv("PATH");
        const std::string home = (Folder() / "home").string();
        environment.insert(
            environment.end(),
            {"PATH=" + tools_.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"),
             "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "LC_ALL=C",
             "GIT_CONFIG_NOSYSTEM=1", "GIT_EDITOR=true", "GIT_AUTHOR_NAME=Tester",
             "GIT_AUTHOR_EMAIL=tester@example.invalid", "GIT_COMMITTER_NAME=Tester",
             "GIT_COMMITTER_EMAIL=tester@example.invalid"});
        return environment;
    }

    std::string git_;
    fs::path tools_; // where git finds kubrel-map
    std::optional<test_support::TestUser> user_;
};

} // namespace maptool_test
