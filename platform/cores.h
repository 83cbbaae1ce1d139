// How many threads can run at once. Internal to the platform.
#pragma once

// The cores this process may run on (fewer than the machine's under taskset or a cpuset).
unsigned UsableCores();
