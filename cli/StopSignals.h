#pragma once

#include "cli/RunProgress.h"
#include "cli/StopNotice.h"

// Makes the requests to end the program raise notice instead, so a
// provisioning run ends after the module in hand rather than mid-write:
// SIGINT and SIGTERM (StopSignals.cpp); on Windows Ctrl-C, Ctrl-Break and
// closing the console (StopSignalsWin.cpp). notice must outlive the program's
// run.
void RaiseOnStopSignals(const TStopNotice& notice);

// On Windows, closing the console ends the process as soon as the program's
// handler returns, or 5 s after the close whatever it does. The handler then
// waits until progress is finished, for 4 s at most, and when the time is up
// says on standard error which modules were still being written
// (StopSignalsWin.cpp). A POSIX terminal that goes away sends SIGHUP, which
// ends the program as before: nothing to do (StopSignals.cpp). progress must
// outlive the program's run.
void FinishBeforeConsoleCloses(TRunProgress& progress);
