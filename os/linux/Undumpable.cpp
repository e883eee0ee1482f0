#include "os/posix/Undumpable.h"

#include <sys/prctl.h>

// A core_pattern that pipes to a handler ignores the size limit; this does not.
bool MakeProcessUndumpable() {
    return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}
