#include "os/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

bool DisableCoreDumps() {
    const rlimit none{0, 0};
    const bool limited = setrlimit(RLIMIT_CORE, &none) == 0;
    // A core_pattern that pipes to a handler ignores the size limit; this does not.
    const bool undumpable = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return limited && undumpable;
}
