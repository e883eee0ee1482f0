#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "os/WakeUp.h"

// Makes the requests to end the program raise wakeUp instead: SIGINT, SIGTERM
// and SIGHUP (the terminal or ssh session went away) on POSIX systems;
// Ctrl-C, Ctrl-Break and closing the console on Windows. wakeUp must outlive
// the program's run.
void RaiseOnStopRequests(const TWakeUp& wakeUp);

// Windows ends the process 5 s after its console is closed (the
// hung-application time, SPI_GETHUNGAPPTIMEOUT, unless changed), even while
// the program's handler still runs; the last second is for the last words.
inline constexpr std::chrono::milliseconds kConsoleCloseGrace{4000};

// On Windows, closing the console ends the process as soon as the handler
// returns. The handler first runs lastWords, which may take
// kConsoleCloseGrace, on a thread the system starts for it, and writes the
// line it returns, unless empty, to standard error. A POSIX terminal that
// goes away sends SIGHUP instead, which RaiseOnStopRequests handles:
// lastWords never runs there. Call it once.
void OnConsoleClose(std::function<std::string()> lastWords);

// Makes a write to a closed pipe fail instead of killing the program:
// SIGPIPE ignored. Windows has no such signal.
void IgnoreBrokenPipes();
