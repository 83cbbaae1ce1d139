// The test's own player: it joins a host through the real networking library, as a program of
// the game would, keeps the connection served on a thread of its own, and logs every message
// and event it receives in the order of arrival.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

struct WireMessage {
  size_t index = 0;  // position in the log
  int type = 0;
  int from = 0;
  std::string data;
  std::chrono::steady_clock::time_point at;
};

class WirePeer {
 public:
  WirePeer() = default;
  WirePeer(const WirePeer&) = delete;
  WirePeer& operator=(const WirePeer&) = delete;
  ~WirePeer() { Stop(); }

  // Joins the host at address:port under the name and sends the name as code 8; false (and
  // what the library said in *why) when the join failed.
  bool Join(const std::string& address, int port, const std::string& name, std::string* why);
  // The own id the host gave.
  int Id() const { return id_; }
  void Send(int type, const std::string& data, int onlyTo = 0, int notTo = 0);
  void Stop();

  std::vector<WireMessage> Log() const;
  size_t Size() const;
  // The first message from index `from` on that satisfies pred, waiting up to ms.
  std::optional<WireMessage> WaitFor(const std::function<bool(const WireMessage&)>& pred, int ms, size_t from = 0);
  // The library's debug lines so far.
  std::vector<std::string> LibraryLines() const;

 private:
  void Serve();

  int id_ = 0;
  bool running_ = false;
  std::thread thread_;
  mutable std::mutex mutex_;  // also guards every call into the library
  std::condition_variable arrived_;
  std::vector<WireMessage> log_;
  std::vector<std::string> libraryLines_;
};

// Messages of the log from `from` on in a readable form, one a line (payloads cut at 60
// characters, a long log cut in its middle).
std::string Describe(const std::vector<WireMessage>& log, size_t from = 0);

}  // namespace e2e
