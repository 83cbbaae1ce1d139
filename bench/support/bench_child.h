// Peers of the benchmarks that measure over loopback: each a process of its own.
#pragma once
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

// Runs `body` in a child process that ends with its parent; the child's pid.
template <class Body>
pid_t Child(Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    body();
    std::_Exit(0);
  }
  return pid;
}

// Ends a child and reaps it; nothing for a pid that was never started.
inline void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}
