#include "os/CoreDumps.h"

#include <windows.h>

bool DisableCoreDumps() {
    // Windows writes no core file by itself; what may save a crashed
    // process's memory is error reporting, which this mode keeps out.
    const UINT mode = SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX;
    SetErrorMode(GetErrorMode() | mode);
    return (GetErrorMode() & mode) == mode;
}
