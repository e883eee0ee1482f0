// What export --output does with symbolic links that other users may have
// planted: it follows a link only where the kernel would follow it for the
// user running the tool (Linux's protected_symlinks), and otherwise writes
// nothing. Run as root, since the links must belong to another user; each
// case runs the tool in a child process as the user it names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/CliDemoFixture.h"

namespace {

constexpr uid_t kRoot = 0;
constexpr uid_t kOtherUser = 65534;      // nobody
constexpr mode_t kSharedFolder = 01777;  // like /tmp
constexpr mode_t kOpenFolder = 0777;     // writable by all, not sticky
constexpr mode_t kRootsFolder = 0755;

struct TLinkCase {
    const char* Name;
    mode_t LinkFolderMode;
    uid_t LinkFolderOwner;
    uid_t LinkOwner;
    bool Dangling;        // the link names a file not there yet, in a folder only root may write
    bool ThroughOwnLink;  // the path given is a link of the runner's to the case's link
    uid_t Runner;
    bool Written;
    const char* Says;  // in the message, written or not
};

const TLinkCase kCases[] = {
    {"another user's link in a sticky folder", kSharedFolder, kRoot, kOtherUser, false, false,
     kRoot, false, "belongs to another user in a folder every user may write"},
    {"another user's dangling link in a sticky folder", kSharedFolder, kRoot, kOtherUser, true,
     false, kRoot, false, "belongs to another user in a folder every user may write"},
    {"another user's link reached through one's own", kSharedFolder, kRoot, kOtherUser, false, true,
     kRoot, false, "belongs to another user in a folder every user may write"},
    {"one's own link in a sticky folder", kSharedFolder, kRoot, kRoot, false, false, kRoot, true,
     "replaced"},
    {"the folder owner's link in a sticky folder", kSharedFolder, kOtherUser, kOtherUser, false,
     false, kRoot, true, "replaced"},
    {"another user's link in a folder that is not sticky", kOpenFolder, kRoot, kOtherUser, false,
     false, kRoot, true, "replaced"},
    {"one's own dangling link into a folder one may not write", kSharedFolder, kRoot, kOtherUser,
     true, false, kOtherUser, false, "Permission denied"},
};

class OutputLinkTest : public TCliDemoFixture {
protected:
    // The tool's exit code and standard error, run in a child process as runner.
    TRun RunAs(uid_t runner, const std::vector<std::string>& args) {
        int pipe[2];
        if (::pipe(pipe) != 0)
            return {TExitCode::OutputFailed, {}, "no pipe"};
        const pid_t child = fork();
        if (child == 0) {
            close(pipe[0]);
            if (runner != kRoot && (setgid(runner) != 0 || setuid(runner) != 0))
                _exit(127);
            const TRun run = Run(args);
            const std::string report = std::to_string(static_cast<int>(run.Code)) + '\n' + run.Err;
            const bool sent =
                write(pipe[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
            _exit(sent ? 0 : 126);
        }
        close(pipe[1]);
        std::string report;
        char buffer[4096];
        for (ssize_t got; (got = read(pipe[0], buffer, sizeof buffer)) > 0;)
            report.append(buffer, static_cast<size_t>(got));
        close(pipe[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            report.find('\n') == std::string::npos)
            return {TExitCode::OutputFailed, {}, "the child failed: " + report};
        const size_t end = report.find('\n');
        return {
            static_cast<TExitCode>(std::stoi(report.substr(0, end))), {}, report.substr(end + 1)};
    }
};

TEST_F(OutputLinkTest, FollowsALinkOnlyWhereTheKernelWould) {
    if (geteuid() != kRoot)
        GTEST_SKIP() << "links of another user need root to make";
    namespace fs = std::filesystem;
    for (const TLinkCase& row : kCases) {
        SCOPED_TRACE(row.Name);
        const fs::path caseFolder = m_folder / row.Name;
        const fs::path shared = caseFolder / "shared";
        const fs::path protectedFolder = caseFolder / "root-only";
        fs::create_directories(shared);
        fs::create_directories(protectedFolder);
        // Every user may reach the case's folders; only root may write root-only.
        ASSERT_EQ(chmod(m_folder.c_str(), kRootsFolder), 0);
        ASSERT_EQ(chmod(caseFolder.c_str(), kRootsFolder), 0);
        ASSERT_EQ(chmod(protectedFolder.c_str(), kRootsFolder), 0);
        ASSERT_EQ(chmod(shared.c_str(), row.LinkFolderMode), 0);
        ASSERT_EQ(chown(shared.c_str(), row.LinkFolderOwner, row.LinkFolderOwner), 0);

        const fs::path target = protectedFolder / "settings.json";
        if (!row.Dangling)
            WriteFile(fs::relative(target, m_folder).string(), "root's own file");
        const fs::path link = shared / "lab.json";
        fs::create_symlink(target, link);
        ASSERT_EQ(lchown(link.c_str(), row.LinkOwner, row.LinkOwner), 0);
        fs::path given = link;
        if (row.ThroughOwnLink) {
            given = caseFolder / "mine.json";
            fs::create_symlink(link, given);
        }

        const TRun run = RunAs(row.Runner, {"export", "1", "--output", given.string()});
        const std::string now = fs::exists(target)
                                    ? ReadFile(fs::relative(target, m_folder).string())
                                    : std::string("(none)");
        if (row.Written) {
            EXPECT_EQ(run.Code, TExitCode::Success) << run.Err;
            EXPECT_NE(now.find("\"formatVersion\": 1"), std::string::npos) << now;
        } else {
            EXPECT_EQ(run.Code, TExitCode::OutputFailed) << run.Err;
            EXPECT_EQ(now, row.Dangling ? "(none)" : "root's own file");
            EXPECT_EQ(run.Err.find("through the symbolic link"), std::string::npos) << run.Err;
        }
        EXPECT_NE(run.Err.find(row.Says), std::string::npos) << run.Err;
        EXPECT_TRUE(fs::is_symlink(link));
        // No temporary file left behind either.
        EXPECT_EQ(std::distance(fs::directory_iterator(protectedFolder), fs::directory_iterator()),
                  fs::exists(target) ? 1 : 0);
    }
}

}  // namespace
