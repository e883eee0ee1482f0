#pragma once

#include "cli/RunProgress.h"
#include "cli/StopNotice.h"

// Makes the requests to end the program raise notice instead, so a
// provisioning run ends after the module in hand rather than mid-write, with
// its lines and summary: SIGINT, SIGTERM and SIGHUP (the terminal or ssh
// session went away; StopSignals.cpp); on Windows Ctrl-C, Ctrl-Break and
// closing the console (StopSignalsWin.cpp). notice must outlive the program's
// run.
void RaiseOnStopSignals(const TStopNotice& notice);

// On Windows, closing the console ends the process as soon as the program's
// handler returns, or 5 s after the close whatever it does. The handler then
// waits until progress is finished, for 4 s at most, and when the time is up
// says on standard error which modules were still being written
// (StopSignalsWin.cpp). A POSIX terminal that goes away sends SIGHUP, which
// RaiseOnStopSignals handles: nothing more to do (StopSignals.cpp). progress
// must outlive the program's run.
void FinishBeforeConsoleCloses(TRunProgress& progress);

// Makes a write to a closed pipe fail instead of killing the program
// (SIGPIPE ignored; StopSignals.cpp), so `zorvan-wifi set ... | head -0`
// reports the lost results with exit 5 after the modules were written.
// Windows has no such signal (StopSignalsWin.cpp).
void FailWritesToClosedPipes();
