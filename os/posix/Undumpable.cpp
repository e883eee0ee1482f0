#include "os/posix/Undumpable.h"

// Elsewhere no core handler overrides the size limit.
bool MakeProcessUndumpable() {
    return true;
}
