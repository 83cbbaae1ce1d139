// Programs that a test starts and must never leave behind: each runs in a process group of
// its own, is killed when the test process dies, and has its output read line by line as it
// comes, so that it never blocks on a full pipe.
#pragma once
#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SpawnOptions {
  std::vector<std::string> argv;  // argv[0] is looked up in PATH when it holds no "/"
  std::vector<std::string> env;   // "NAME=value", added to the test's environment or replacing
  std::string cwd;                // "" for the test's own
  int passFd = -1;                // a descriptor the program gets as its descriptor 3
};

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Starts the program; false (and why in Error()) when it could not be started.
  bool Start(const SpawnOptions& options);
  pid_t Pid() const { return pid_; }
  const std::string& Error() const { return error_; }

  // Waits up to ms for the program to end: its exit code, 128 + the signal that ended it,
  // or -1 while it still runs.
  int WaitExit(int ms);
  bool Running() { return WaitExit(0) < 0; }
  // Ends the whole process group: SIGTERM, then SIGKILL after graceMs; the program is reaped.
  // A sanitizer's report on the program's standard error then fails the running test, however
  // the program ended.
  void Stop(int graceMs = 1000);

  // Lines written so far to standard output and to standard error.
  std::vector<std::string> OutLines() const;
  std::vector<std::string> ErrLines() const;
  // The first line of standard output, from line `from` on, that satisfies pred, waiting up to
  // ms; "" when none came. *at (when given) gets its index.
  std::string WaitForLine(const std::function<bool(const std::string&)>& pred, int ms, size_t from = 0,
                          size_t* at = nullptr);

 private:
  void ReadOutput(int outFd, int errFd);
  void FailOnSanitizerReport() const;

  pid_t pid_ = -1;
  int exitCode_ = -1;
  std::string error_;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> out_, err_;
};

// Runs a tool to its end within timeoutMs: its exit code, or -1 when it could not run or had to
// be killed. Its standard output goes to *out when given; its standard error is dropped.
int RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutMs,
            std::string* out = nullptr);
