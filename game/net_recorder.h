// A link that keeps every message the game sends and serves the messages a test queues,
// newest first per code like the library's public queue. For tests and fuzzing.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "net_link.h"

class RecordingNet : public GameNet {
 public:
  struct Sent {
    int code;
    std::string data;
    int onlyTo;
    int notTo;
  };
  struct Incoming {
    int code;
    int from;
    std::string data;
  };
  struct Join {
    std::string hostIp;
    int hostPort;
    int localPort;
    int autoJoin;
    float timeoutSec;
  };
  // How a join ends: joined (1), failed (0), or given up because the player held Escape
  // while it waited (0, with that Escape press reaching the input as a real one would).
  enum class JoinOutcome { Joins, Fails, GivesUpOnEscape };
  // The library's event codes for a joined and a dropped peer.
  static constexpr int NEW_CLIENT = -3;
  static constexpr int DISCONNECT = -4;

  // Queues a message as if it had arrived from `from`.
  void Queue(int code, int from, std::string data);
  void QueueNewClient(int id, const std::string& name) { Queue(NEW_CLIENT, id, name); }
  void QueueDisconnect(int id) { Queue(DISCONNECT, id, std::string()); }
  // How many messages of that code wait.
  int Waiting(int code) const;

  // Every send in order, the codes alone, or the payloads of one code.
  const std::vector<Sent>& SentAll() const { return sent_; }
  std::vector<int> SentCodes() const;
  std::vector<std::string> SentData(int code) const;
  void ClearSent() { sent_.clear(); }

  // What the link answers and what it was asked.
  int hostResult = 1;
  int joinResult = 1;
  // Outcomes of the next joins, one taken per join; when none is left, joinResult.
  std::deque<JoinOutcome> joinOutcomes;
  std::vector<Join> joins;
  std::map<int, std::string> names;
  std::string hostAddress = "127.0.0.1";
  int updates = 0;
  std::vector<int> hostPorts;
  std::vector<std::string> namesSet;
  std::string joinedIp;
  int joinedPort = 0;

  int HostTCP(int port) override;
  int JoinTCP(const std::string& hostIp, int hostPort, int localPort, int autoJoin, float timeoutSec) override;
  void SetName(const std::string& name) override { namesSet.push_back(name); }
  void Update() override { ++updates; }
  void SendTCP(int MsgType, const std::string& MsgData, int OnlyToID, int NotToID) override;
  int Receive(int MsgType) override;
  int NewClient() override { return Receive(NEW_CLIENT) != 0 ? 1 : 0; }
  int ClientDisconnect() override { return Receive(DISCONNECT) != 0 ? 1 : 0; }
  int ID() const override { return id_; }
  std::string Data() const override { return data_; }
  std::string GetName(int id) override;
  std::string HostAddress() override { return hostAddress; }

 private:
  std::vector<Sent> sent_;
  std::deque<Incoming> queue_;  // newest first
  int id_ = 0;
  std::string data_;
};
