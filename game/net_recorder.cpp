/*
 * Logs what the game sends and answers its network calls from one queue. Queue adds at the front
 * and Receive searches from the front, leaving the sender and payload of the message it took for
 * ID and Data. Joined and dropped peers are queued the same way under negative codes.
 */
#include "net_recorder.h"

#include <utility>

#include "input.h"
#include "input_inject.h"

void RecordingNet::Queue(int code, int from, std::string data) { queue_.push_front({code, from, std::move(data)}); }

int RecordingNet::Waiting(int code) const {
  int n = 0;
  for (const Incoming& m : queue_) n += m.code == code ? 1 : 0;
  return n;
}

std::vector<int> RecordingNet::SentCodes() const {
  std::vector<int> codes;
  for (const Sent& s : sent_) codes.push_back(s.code);
  return codes;
}

std::vector<std::string> RecordingNet::SentData(int code) const {
  std::vector<std::string> out;
  for (const Sent& s : sent_)
    if (s.code == code) out.push_back(s.data);
  return out;
}

int RecordingNet::HostTCP(int port) {
  hostPorts.push_back(port);
  return hostResult;
}

int RecordingNet::JoinTCP(const std::string& hostIp, int hostPort, int localPort, int autoJoin, float timeoutSec) {
  joinedIp = hostIp;
  joinedPort = hostPort;
  // Logged before the outcome is chosen, so failed joins are recorded as well.
  joins.push_back({hostIp, hostPort, localPort, autoJoin, timeoutSec});
  if (joinOutcomes.empty()) return joinResult;
  const JoinOutcome outcome = joinOutcomes.front();
  joinOutcomes.pop_front();
  if (outcome == JoinOutcome::GivesUpOnEscape) {
    InjectKeyDown(KEY_ESCAPE);
    // The release follows at once, so the key is not left held for the code that runs next.
    InjectKeyUp(KEY_ESCAPE);
  }
  return outcome == JoinOutcome::Joins ? 1 : 0;
}

void RecordingNet::SendTCP(int MsgType, const std::string& MsgData, int OnlyToID, int NotToID) {
  sent_.push_back({MsgType, MsgData, OnlyToID, NotToID});
}

// After Queue(20, 2, "a") and Queue(20, 3, "b") the first call for code 20 returns 3, the second
// 2, the third 0.
int RecordingNet::Receive(int MsgType) {
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (it->code != MsgType) continue;
    // A message from id 0 is taken but reported like none, as the library does.
    id_ = it->from;
    data_ = std::move(it->data);  // the message is taken off the queue
    // Copied before the erase, which destroys the entry.
    const int from = it->from;
    queue_.erase(it);
    return from;
  }
  return 0;
}

std::string RecordingNet::GetName(int id) {
  auto it = names.find(id);
  return it != names.end() ? it->second : "NoClientWithID " + std::to_string(id);
}
