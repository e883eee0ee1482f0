#pragma once

// What a system needs beyond a core size of zero so that no core of this
// process is ever written: true when the process is kept from dumping.
bool MakeProcessUndumpable();
