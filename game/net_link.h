// The game's only road to the network: the commands of the networking library that the
// game uses, behind an interface, so that tests can record what the game sends and feed
// it what it receives. The program installs a link over the library's commands.
#pragma once
#include <string>

// The port a host listens on and joiners connect to.
constexpr int GAME_PORT = 22233;

class GameNet {
 public:
  virtual ~GameNet() = default;

  // Opens the listening port; 1 on success, 0 on failure.
  virtual int HostTCP(int port) = 0;
  // Joins a host, waiting at most timeoutSec for its reply; 1 joined, 0 not.
  virtual int JoinTCP(const std::string& hostIp, int hostPort, int localPort, int autoJoin, float timeoutSec) = 0;
  virtual void SetName(const std::string& name) = 0;
  // The per-frame network step: queues what arrived.
  virtual void Update() = 0;

  // Sends at once; an id of 0 means no restriction.
  virtual void SendTCP(int MsgType, const std::string& MsgData, int OnlyToID, int NotToID) = 0;
  // Takes the most recently queued message of that code: its sender's id, 0 when none
  // waits. After a take, ID() and Data() hold its sender and payload; otherwise they keep
  // what the previous take left.
  virtual int Receive(int MsgType) = 0;
  // 1 when a peer joined (ID() is its id, Data() its name), else 0.
  virtual int NewClient() = 0;
  // 1 when a peer was dropped (ID() is its id), else 0.
  virtual int ClientDisconnect() = 0;

  virtual int ID() const = 0;
  virtual std::string Data() const = 0;
  // The name the library holds for a peer.
  virtual std::string GetName(int id) = 0;
  // The host's own address as dotted text.
  virtual std::string HostAddress() = 0;
};

// The link in use. Before one is installed, a link that sends nothing and receives nothing.
GameNet& Net();
// Installs a link (nullptr goes back to the silent one). The caller keeps ownership.
void SetGameNet(GameNet* net);
