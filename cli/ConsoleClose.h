#pragma once

#include "cli/RunProgress.h"

// On Windows, closing the console ends the process within seconds, whatever
// the program does. The program then waits until progress is finished, for
// the grace the system leaves at most, and when the time is up says on
// standard error which modules were still being written. A POSIX terminal
// that goes away sends SIGHUP instead, which stops a run as Ctrl-C does.
// progress must outlive the program's run.
void FinishBeforeConsoleCloses(TRunProgress& progress);
