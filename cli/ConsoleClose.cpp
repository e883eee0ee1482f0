/*
 * Registers a console-close callback that waits on progress, held by reference, and returns an
 * empty string when nothing is left unfinished.
 */
#include "cli/ConsoleClose.h"

#include <string>
#include <vector>

#include "cli/CliOutput.h"
#include "os/StopRequests.h"

void FinishBeforeConsoleCloses(TRunProgress& progress) {
    OnConsoleClose([&progress] {
        const std::vector<std::string> unfinished = progress.WaitForFinish(kConsoleCloseGrace);
        return unfinished.empty() ? std::string() : MessageLine(UnfinishedMessage(unfinished));
    });
}
