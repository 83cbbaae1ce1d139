// The whole library across processes: a host and three joiners, each a program of its own on
// 127.0.0.1, exchange messages to all, to one and to all but one; then one joiner is killed
// and the host drops it once it has been silent for the liveness limit (1 s in the peers).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One test peer program, driven through its standard input and read line by line.
class Peer {
 public:
  explicit Peer(const std::vector<std::string>& args) {
    std::vector<std::string> all = {OXNET_PEER};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int in[2], out[2];
    // Close-on-exec, so that a later peer does not hold this one's input open.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toPeer_ = in[1];
    fromPeer_ = out[0];
    reader_ = std::thread([this] { Read(); });
  }
  ~Peer() {
    // With its input ended a peer ends by itself, a sanitized one after its leak check,
    // whose report fails the test; one still running after 5 s is killed.
    if (toPeer_ >= 0) close(toPeer_);
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (pid_ > 0 && Clock::now() < end) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_)
        pid_ = 0;
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Kill();
    if (reader_.joinable()) reader_.join();
    if (fromPeer_ >= 0) close(fromPeer_);
  }

  void Send(const std::string& line) {
    const std::string l = line + "\n";
    ASSERT_EQ(write(toPeer_, l.data(), l.size()), static_cast<ssize_t>(l.size()));
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  // The first line that begins with `prefix`, waiting up to ms; "" when none came.
  std::string WaitFor(const std::string& prefix, int ms = 5000) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& l : lines_)
          if (l.rfind(prefix, 0) == 0) return l;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return "";
  }
  // The messages received, sorted, without the final words.
  std::vector<std::string> Messages() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_)
      if (l.rfind("msg ", 0) == 0 && l.find(" end-") == std::string::npos) out.push_back(l);
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  void Read() {
    char buf[4096];
    std::string partial;
    ssize_t n;
    while ((n = read(fromPeer_, buf, sizeof buf)) > 0) {
      partial.append(buf, static_cast<size_t>(n));
      size_t eol;
      while ((eol = partial.find('\n')) != std::string::npos) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(partial.substr(0, eol));
        partial.erase(0, eol + 1);
      }
    }
  }

  pid_t pid_ = -1;
  int toPeer_ = -1, fromPeer_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

TEST(Processes, HostAndThreeJoinersExchangeMessagesAndASilentJoinerIsDropped) {
  signal(SIGPIPE, SIG_IGN);
  Peer host({"host", std::to_string(30000 + static_cast<int>(getpid()) % 20000)});
  const std::string hosting = host.WaitFor("hosting ");
  ASSERT_NE(hosting, "");
  const std::string port = hosting.substr(8);

  Peer ann({"join", port, "Ann"});
  ASSERT_EQ(ann.WaitFor("joined"), "joined 2");
  Peer bob({"join", port, "Bob"});
  ASSERT_EQ(bob.WaitFor("joined"), "joined 3");
  Peer cy({"join", port, "Cy"});
  ASSERT_EQ(cy.WaitFor("joined"), "joined 4");
  for (const char* event : {"new 2 Ann", "new 3 Bob", "new 4 Cy"}) ASSERT_NE(host.WaitFor(event), "") << event;
  // Each joiner knows every other: from the welcome's list or from an announcement.
  ASSERT_NE(ann.WaitFor("new 3 Bob"), "");
  ASSERT_NE(ann.WaitFor("new 4 Cy"), "");
  ASSERT_NE(bob.WaitFor("new 4 Cy"), "");

  ann.Send("send 5 0 0 all-from-2");
  bob.Send("send 5 4 0 one-from-3");
  host.Send("send 5 0 3 but3-from-1");
  cy.Send("send 5 0 2 but2-from-4");
  // A last word from each: once a peer has everybody else's, nothing sent before can still
  // be on its way to it (every road runs in order through the host).
  Peer* const peers[] = {&host, &ann, &bob, &cy};
  for (int id = 1; id <= 4; ++id) peers[id - 1]->Send("send 5 0 0 end-from-" + std::to_string(id));
  for (int to = 1; to <= 4; ++to) {
    for (int from = 1; from <= 4; ++from) {
      if (from == to) continue;
      ASSERT_NE(peers[to - 1]->WaitFor("msg 5 " + std::to_string(from) + " end-from-" + std::to_string(from)), "")
          << from << " to " << to;
    }
  }

  using V = std::vector<std::string>;
  EXPECT_EQ(host.Messages(), (V{"msg 5 2 all-from-2", "msg 5 4 but2-from-4"}));
  EXPECT_EQ(ann.Messages(), (V{"msg 5 1 but3-from-1"}));
  EXPECT_EQ(bob.Messages(), (V{"msg 5 2 all-from-2", "msg 5 4 but2-from-4"}));
  EXPECT_EQ(cy.Messages(), (V{"msg 5 1 but3-from-1", "msg 5 2 all-from-2", "msg 5 3 one-from-3"}));

  const auto killed = Clock::now();
  cy.Kill();
  EXPECT_EQ(host.WaitFor("drop 4", 10000), "drop 4 Cy");
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed).count();
  // Dropped after the peers' 1 s of silence, not the library's default 10 s; the 5 s beyond
  // that second are room for a loaded machine or the sanitizer build.
  EXPECT_LT(ms, 6000);
  EXPECT_NE(ann.WaitFor("drop 4"), "");
  EXPECT_NE(bob.WaitFor("drop 4"), "");
  // The group goes on without it.
  host.Send("send 5 0 0 after");
  EXPECT_NE(ann.WaitFor("msg 5 1 after"), "");
  EXPECT_NE(bob.WaitFor("msg 5 1 after"), "");
  EXPECT_EQ(host.WaitFor("drop 2", 1), "");
  EXPECT_EQ(host.WaitFor("drop 3", 1), "");
}

}  // namespace
