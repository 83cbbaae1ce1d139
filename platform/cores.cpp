/*
 * Counts the cores in the calling thread's affinity mask.
 */
#include "cores.h"

#include <sched.h>

#include <thread>

unsigned UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  // This fallback may return 0, meaning unknown.
  return std::thread::hardware_concurrency();
}
