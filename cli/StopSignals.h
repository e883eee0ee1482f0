#pragma once

#include "cli/StopNotice.h"

// Makes the requests to end the program raise notice instead, so a
// provisioning run ends after the module in hand rather than mid-write:
// SIGINT and SIGTERM (StopSignals.cpp); on Windows Ctrl-C, Ctrl-Break and
// closing the console (StopSignalsWin.cpp). notice must outlive the program's
// run.
void RaiseOnStopSignals(const TStopNotice& notice);
