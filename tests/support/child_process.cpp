/*
 * Starts programs in process groups of their own and collects what they print, either over a
 * child's lifetime or in one blocking run. Both ways look up the program and build its arguments
 * and environment before the fork, then share the same child-side setup and exec. For a long-lived
 * child, a reader thread splits both output pipes into lines under a mutex and wakes waiters
 * through a condition variable. Stopping ends the whole group first and joins the reader after it,
 * and only then are the error lines searched for sanitizer reports.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int ElapsedMs(Clock::time_point since) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// What the child needs, made before the fork: after it only async-signal-safe calls are made.
struct Prepared {
  std::string path;
  std::vector<std::string> args, env;
  // Null-terminated pointers into the strings of args and env, so those vectors must not change
  // once these are filled.
  std::vector<char*> argv, envp;
};

// A name with a slash is returned untested, so a wrong one shows only as exit code 127 from the
// child. An empty PATH entry means the current directory: with "/a::/b", the name x is tried as
// /a/x, ./x and /b/x. Gives an empty string when nothing executable is found.
std::string FindInPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string full = (dir.empty() ? "." : dir) + "/" + name;
    if (access(full.c_str(), X_OK) == 0) return full;
    if (end == std::string::npos) return "";
    start = end + 1;
  }
}

bool Prepare(const std::vector<std::string>& argv, const std::vector<std::string>& env, Prepared& p,
             std::string& error) {
  if (argv.empty()) {
    error = "no program given";
    return false;
  }
  p.path = FindInPath(argv[0]);
  if (p.path.empty()) {
    error = argv[0] + " is not installed (not found in PATH)";
    return false;
  }
  p.args = argv;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // Names are compared up to the '=', so "HOME=/tmp" in env drops the inherited HOME instead of
    // leaving two entries for it.
    for (const auto& o : env) replaced = replaced || o.substr(0, o.find('=')) == name;
    if (!replaced) p.env.push_back(entry);
  }
  p.env.insert(p.env.end(), env.begin(), env.end());
  // Pointers are taken only now that args is complete; growing the vector later could move the
  // strings and leave them dangling. The same holds for env below.
  for (auto& a : p.args) p.argv.push_back(&a[0]);
  p.argv.push_back(nullptr);
  for (auto& e : p.env) p.envp.push_back(&e[0]);
  p.envp.push_back(nullptr);
  return true;
}

// In the child: a group of its own, killed with the parent, the given descriptors in place,
// every other descriptor closed (the test's sockets must not live on in its children).
[[noreturn]] void ExecChild(const Prepared& p, pid_t parent, const char* cwd, int in, int out, int err, int passFd) {
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A parent that died before the prctl call sends no death signal, but the child then has another
  // parent, which this comparison catches.
  if (getppid() != parent) _exit(127);
  if (cwd && chdir(cwd) != 0) _exit(126);
  if (passFd >= 0 && passFd != 3) {
    // Out of the way of the three standard numbers first, then to 3.
    const int moved = fcntl(passFd, F_DUPFD, 10);
    if (moved < 0) _exit(125);
    passFd = moved;
  }
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  if (passFd >= 0) {
    if (passFd != 3 && dup2(passFd, 3) != 3) _exit(125);
    // A descriptor that already was 3 has not gone through dup2, so its close-on-exec flag must be
    // cleared here for it to survive the exec.
    fcntl(3, F_SETFD, 0);
  }
  const int firstClosed = passFd >= 0 ? 4 : 3;
  // Where the close_range call fails, the loop closes descriptors one by one, up to 4095.
  if (syscall(SYS_close_range, firstClosed, ~0U, 0) != 0)
    for (int fd = firstClosed; fd < 4096; ++fd) close(fd);
  execve(p.path.c_str(), p.argv.data(), p.envp.data());
  _exit(127);
}

// Keeps an unfinished line in pending between reads: "ab\ncd" adds "ab" and holds "cd", and a
// following "e\n" adds "cde".
void SplitLines(std::string& pending, const char* data, size_t n, std::vector<std::string>& lines) {
  pending.append(data, n);
  size_t at;
  while ((at = pending.find('\n')) != std::string::npos) {
    lines.push_back(pending.substr(0, at));
    pending.erase(0, at + 1);
  }
}

// The first line of a report of AddressSanitizer, its leak checker or UndefinedBehaviorSanitizer.
bool StartsSanitizerReport(const std::string& line) {
  return line.find("ERROR: AddressSanitizer") != std::string::npos ||
         line.find("ERROR: LeakSanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos;
}

// Death by a signal maps to 128 plus its number, as shells do: SIGKILL, 9, gives 137.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 255;
}

}  // namespace

ChildProcess::~ChildProcess() { Stop(200); }

// True means only that the fork worked. A failed chdir or exec shows later as exit code 126 or
// 127.
bool ChildProcess::Start(const SpawnOptions& o) {
  Prepared p;
  if (!Prepare(o.argv, o.env, p, error_)) return false;
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    close(out[0]);
    close(out[1]);
    return false;
  }
  const int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t parent = getpid();
  const char* cwd = o.cwd.empty() ? nullptr : o.cwd.c_str();
  pid_ = fork();
  if (pid_ == 0) ExecChild(p, parent, cwd, devnull, out[1], err[1], o.passFd);
  // The parent must drop its write ends, or the reader would never see end of file.
  close(out[1]);
  close(err[1]);
  if (devnull >= 0) close(devnull);
  if (pid_ < 0) {
    error_ = std::string("fork: ") + std::strerror(errno);
    close(out[0]);
    close(err[0]);
    return false;
  }
  setpgid(pid_, pid_);  // also here, so that a Stop right after the fork finds the group
  exitCode_ = -1;
  // The reader thread takes over both read ends and closes each at its end of file.
  reader_ = std::thread([this, o0 = out[0], e0 = err[0]] { ReadOutput(o0, e0); });
  return true;
}

void ChildProcess::ReadOutput(int outFd, int errFd) {
  std::string pendingOut, pendingErr;
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  int open = 2;
  char buf[4096];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        // poll ignores negative descriptors, so the other pipe can go on alone.
        fds[i].fd = -1;
        --open;
        continue;
      }
      // Held only while lines are added, never during poll or read, so callers can look at the
      // output while the child is silent.
      std::lock_guard<std::mutex> lock(mutex_);
      SplitLines(i == 0 ? pendingOut : pendingErr, buf, static_cast<size_t>(n), i == 0 ? out_ : err_);
      changed_.notify_all();
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (!pendingOut.empty()) out_.push_back(pendingOut);
  if (!pendingErr.empty()) err_.push_back(pendingErr);
  changed_.notify_all();
}

// Returns -1 while the child still runs after ms; 0 makes a single check. Once the child has been
// reaped, waitpid fails and the stored code is returned, so repeated calls agree.
int ChildProcess::WaitExit(int ms) {
  if (pid_ <= 0) return exitCode_;
  const auto start = Clock::now();
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      exitCode_ = ExitCodeOf(status);
      return exitCode_;
    }
    if (r < 0) return exitCode_;
    if (ElapsedMs(start) >= ms) return -1;
    usleep(5000);
  }
}

void ChildProcess::Stop(int graceMs) {
  if (pid_ > 0) {
    if (WaitExit(0) < 0) {
      kill(-pid_, SIGTERM);
      if (WaitExit(graceMs) < 0) {
        kill(-pid_, SIGKILL);
        WaitExit(5000);
      }
    }
    // Whatever the program left in its group goes too.
    kill(-pid_, SIGKILL);
    pid_ = -1;
  }
  if (reader_.joinable()) {
    reader_.join();
    // Checked after the join, when err_ is complete. A second Stop finds no joinable thread and
    // reports nothing twice.
    FailOnSanitizerReport();
  }
}

void ChildProcess::FailOnSanitizerReport() const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto first = std::find_if(err_.begin(), err_.end(), StartsSanitizerReport);
  if (first == err_.end()) return;
  std::string report;
  for (auto l = first; l != err_.end(); ++l) report += "  " + *l + "\n";
  ADD_FAILURE() << "a program the test started reported a fault:\n" << report;
}

std::vector<std::string> ChildProcess::OutLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return out_;
}

std::vector<std::string> ChildProcess::ErrLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return err_;
}

// Tests lines from index from on, each once, and passing *at + 1 next time continues after a
// match. pred runs with the mutex held, so it must not call OutLines or ErrLines. A timeout gives
// an empty string and leaves *at unset, which tells it from a matching empty line.
std::string ChildProcess::WaitForLine(const std::function<bool(const std::string&)>& pred, int ms, size_t from,
                                      size_t* at) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  size_t next = from;
  for (;;) {
    for (; next < out_.size(); ++next) {
      if (pred(out_[next])) {
        if (at) *at = next;
        return out_[next];
      }
    }
    // Lines that arrived just as the time ran out still get one more pass.
    if (changed_.wait_until(lock, end) == std::cv_status::timeout && next >= out_.size()) return "";
  }
}

// Returns the exit code, or -1 when the tool can't be found or started or runs out of time.
// Standard error is discarded, and out, which may be null, keeps what was read before a timeout.
int RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutMs,
            std::string* out) {
  Prepared p;
  std::string error;
  if (!Prepare(argv, env, p, error)) return -1;
  int pipeOut[2];
  if (pipe2(pipeOut, O_CLOEXEC) != 0) return -1;
  const int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) ExecChild(p, parent, nullptr, devnull, pipeOut[1], devnull, -1);
  close(pipeOut[1]);
  if (devnull >= 0) close(devnull);
  if (pid < 0) {
    close(pipeOut[0]);
    return -1;
  }
  setpgid(pid, pid);
  const auto start = Clock::now();
  bool timedOut = false;
  char buf[65536];
  for (;;) {
    const int left = timeoutMs - ElapsedMs(start);
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd fd{pipeOut[0], POLLIN, 0};
    const int r = poll(&fd, 1, left);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) continue;
    const ssize_t n = read(pipeOut[0], buf, sizeof buf);
    if (n <= 0) break;
    if (out) out->append(buf, static_cast<size_t>(n));
  }
  close(pipeOut[0]);
  // The group is killed before the wait below, which has no time limit of its own.
  if (timedOut) kill(-pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut) return -1;
  return ExitCodeOf(status);
}
