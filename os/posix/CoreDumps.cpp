/*
 * Applies both guards against core dumps, even when the first fails.
 */
#include "os/CoreDumps.h"

#include <sys/resource.h>

#include "os/posix/Undumpable.h"

bool DisableCoreDumps() {
    const rlimit none{0, 0};
    const bool limited = setrlimit(RLIMIT_CORE, &none) == 0;
    return MakeProcessUndumpable() && limited;
}
