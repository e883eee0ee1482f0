#include "os/CoreDumps.h"

#include <windows.h>

// kernel32's; mingw-w64's werapi.h, which declares it, does not compile.
extern "C" HRESULT WINAPI WerSetFlags(DWORD flags);

namespace {

// WER_FAULT_REPORTING_FLAG_NOHEAP.
constexpr DWORD kReportWithoutHeap = 0x1;

// An exception nobody handled ends the process at once, with its code as the
// exit status, before error reporting (or a debugger wine starts) can save
// the process's memory.
LONG WINAPI EndAtOnce(EXCEPTION_POINTERS* exception) {
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

bool DisableCoreDumps() {
    // Windows writes no core file by itself; what may save a crashed
    // process's memory is error reporting.
    const UINT mode = SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX;
    SetErrorMode(GetErrorMode() | mode);
    SetUnhandledExceptionFilter(EndAtOnce);
    // A fail-fast crash skips the filter; its report then holds no heap.
    const bool withoutHeap = SUCCEEDED(WerSetFlags(kReportWithoutHeap));
    return (GetErrorMode() & mode) == mode && withoutHeap;
}
