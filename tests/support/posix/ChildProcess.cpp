/*
 * Runs a program to its end with standard input, output and error bound to files, and returns its
 * exit code. RunChildProcess queues the three file openings in a TFileActions, builds the argument
 * array, spawns the child and blocks until it ends. A failure to set up, spawn or wait gives -1,
 * and so does a child ended by a signal.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kNotRun = -1;
constexpr mode_t kFileMode = 0600;

// posix_spawn's file actions, destroyed with the object.
class TFileActions {
public:
    TFileActions() { m_ready = posix_spawn_file_actions_init(&m_actions) == 0; }
    ~TFileActions() {
        if (m_ready)
            posix_spawn_file_actions_destroy(&m_actions);
    }
    TFileActions(const TFileActions&) = delete;
    TFileActions& operator=(const TFileActions&) = delete;

    bool Open(int fd, const std::filesystem::path& path, int flags) {
        return m_ready && posix_spawn_file_actions_addopen(&m_actions, fd, path.c_str(), flags,
                                                           kFileMode) == 0;
    }
    const posix_spawn_file_actions_t* Get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions{};
    bool m_ready = false;
};

}  // namespace

int RunChildProcess(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& in, const std::filesystem::path& out,
                    const std::filesystem::path& err) {
    TFileActions actions;
    constexpr int kWrite = O_WRONLY | O_CREAT | O_TRUNC;
    if (!actions.Open(STDIN_FILENO, in, O_RDONLY) || !actions.Open(STDOUT_FILENO, out, kWrite) ||
        !actions.Open(STDERR_FILENO, err, kWrite))
        return kNotRun;
    // argv points into these strings, so the vector has to be complete before the pointers are
    // taken: growing it later could move the strings.
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // The null pointer marks the end of the array for posix_spawn.
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), actions.Get(), nullptr, argv.data(), environ) != 0)
        return kNotRun;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return kNotRun;
    // An exit status lies between 0 and 255, so it cannot be confused with kNotRun.
    return WEXITSTATUS(status);
}
