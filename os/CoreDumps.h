#pragma once

// Turns core dumps off for the rest of the process, so a crash or a kill
// while a pass phrase is in memory leaves no core file holding it. On POSIX
// systems the core-size limit goes to 0 and the process is marked not
// dumpable (which also keeps other users' debuggers out). Windows writes no
// core file by itself: there a crash ends the process at once, before error
// reporting can save its memory, and a crash that reaches error reporting all
// the same is reported without the heap. True when all of it took effect.
bool DisableCoreDumps();
