#pragma once

#include <sys/wait.h>
#include <unistd.h>

// Runs check in a child process, so that what it sets stays with the child;
// whether it returned true there.
template <typename TCheck>
bool InChild(TCheck check) {
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        _exit(check() ? 0 : 1);
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
