// A library host for the runs on loopback.
#pragma once
#include <unistd.h>

#include "OxNet_Commands_Basic.h"

// Hosts by TCP on the first free port from `first` on, moved by the process id so that runs
// side by side seldom meet; the port, or 0.
inline int HostOnFreePort(int first = 40000) {
  for (int p = first + static_cast<int>(getpid()) % 9000, tries = 0; tries < 200; ++p, ++tries)
    if (OxNet_HostTCP(p) == 1) return p;
  return 0;
}
