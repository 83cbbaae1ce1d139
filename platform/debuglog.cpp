#include "debuglog.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace {

std::mutex g_logMutex;
std::function<void(const std::string&)> g_sink;

// The tracer's program name, or "" when no process traces this one.
std::string TracerName() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("TracerPid:", 0) != 0) continue;
    const long pid = std::strtol(line.c_str() + 10, nullptr, 10);
    if (pid <= 0) return std::string();
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name.empty() ? std::string("?") : name;
  }
  return std::string();
}

}  // namespace

void DebugLog(const std::string& text) {
  std::function<void(const std::string&)> sink;
  {
    std::lock_guard<std::mutex> lock(g_logMutex);
    sink = g_sink;
  }
  if (sink) {
    sink(text);  // outside the lock, so a sink may log in turn
    return;
  }
  std::lock_guard<std::mutex> lock(g_logMutex);
  const std::string line = "DebugLog:" + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

void DebugStop() {
  // Only a debugger expects the trap; under other tracers (strace) it would end the program.
  const std::string tracer = TracerName();
  if (tracer.find("gdb") != std::string::npos || tracer.find("lldb") != std::string::npos) std::raise(SIGTRAP);
}

void SetDebugLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_sink = std::move(sink);
}
