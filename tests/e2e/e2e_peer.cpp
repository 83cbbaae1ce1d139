/*
 * Runs a network client on a background thread and records what arrives. Join connects and starts
 * the thread, whose loop updates the library about once a millisecond and moves received messages
 * into the log, while Send, Log and WaitFor are called from other threads. One mutex covers both
 * the log and the library calls, and each new batch wakes the waiters.
 */
#include "e2e_peer.h"

#include "OxNet_Commands_Basic.h"
#include "OxNet_Messages.h"
#include "debuglog.h"

namespace e2e {

bool WirePeer::Join(const std::string& address, int port, const std::string& name, std::string* why) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The sink takes no lock itself: the library calls in this class run with mutex_ held, and the
    // same thread must not lock it twice.
    SetDebugLogSink([this](const std::string& line) { libraryLines_.push_back(line); });
    OxNet_SetName(name);
    if (OxNet_JoinTCP(address, port, 0, 1, 10.0f) != 1) {
      if (why) {
        *why = "the join to " + address + ":" + std::to_string(port) + " failed; the library said:";
        for (const auto& l : libraryLines_) *why += "\n  " + l;
      }
      return false;
    }
    id_ = OxNetMy ? OxNetMy->Net_ID : 0;
    OxNet_SendTCP(8, name, 0, 0);
    running_ = true;
  }
  // running_ is already true here, so the loop does not end on its first pass.
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void WirePeer::Serve() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!running_) return;
      OxNet_Update();
      // The public list holds the newest first: take from its end for the order of arrival.
      bool any = false;
      while (OxNetMessagePtr m = OxNetList.RemoveLast()) {
        log_.push_back({log_.size(), m->MType, m->From, m->Data, std::chrono::steady_clock::now()});
        any = true;
      }
      if (any) arrived_.notify_all();
    }
    // Sleeping outside the lock gives the other methods their turn at the mutex.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void WirePeer::Send(int type, const std::string& data, int onlyTo, int notTo) {
  std::lock_guard<std::mutex> lock(mutex_);
  OxNet_SendTCP(type, data, onlyTo, notTo);
}

void WirePeer::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
  }
  // Joined without the lock, because Serve needs mutex_ to see running_ go false. The joinable
  // check lets Stop run twice, as when the destructor follows an explicit call.
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  SetDebugLogSink(nullptr);
}

std::vector<WireMessage> WirePeer::Log() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

size_t WirePeer::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_.size();
}

std::optional<WireMessage> WirePeer::WaitFor(const std::function<bool(const WireMessage&)>& pred, int ms,
                                             size_t from) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  size_t next = from;
  for (;;) {
    // next survives the wake-ups, so an entry is tested only once. pred runs with mutex_ held and
    // must not call this object's locking methods.
    for (; next < log_.size(); ++next)
      if (pred(log_[next])) return log_[next];
    // A timeout gives up only when no untested entry is left, so a message that came right at the
    // deadline still gets its scan.
    if (arrived_.wait_until(lock, end) == std::cv_status::timeout && next >= log_.size()) return std::nullopt;
  }
}

std::vector<std::string> WirePeer::LibraryLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return libraryLines_;
}

std::string Describe(const std::vector<WireMessage>& log, size_t from) {
  std::string s;
  // A long log is shown by its first and its last lines.
  constexpr size_t kHead = 20, kTail = 40;
  for (size_t i = from; i < log.size(); ++i) {
    if (log.size() - from > kHead + kTail && i == from + kHead) {
      s += "  ... " + std::to_string(log.size() - from - kHead - kTail) + " more ...\n";
      // With 100 messages and from 0, entries 0 to 19 are shown, 40 are skipped, and i jumps to 60
      // for the last 40.
      i = log.size() - kTail;
    }
    std::string data = log[i].data;
    for (char& c : data)
      if (c == '\xA4') c = '^';
    if (data.size() > 60) data = data.substr(0, 60) + "...";
    s += "  #" + std::to_string(i) + " code " + std::to_string(log[i].type) + " from " + std::to_string(log[i].from) +
         ": \"" + data + "\"\n";
  }
  return s;
}

}  // namespace e2e
