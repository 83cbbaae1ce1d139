// The link the program plays over: the game's network seam forwarded to the networking
// library's commands.
#pragma once
#include "net_link.h"

// The most players of a group: the host and three joiners, the roster's numbers 1 to 4.
constexpr int MAX_PLAYERS = 4;

class OxNetLink : public GameNet {
 public:
  // Hosts and, when that worked, admits no more than MAX_PLAYERS peer records (the host's
  // own included), so a fifth player gets the library's "full" refusal.
  int HostTCP(int port) override;
  int JoinTCP(const std::string& hostIp, int hostPort, int localPort, int autoJoin, float timeoutSec) override;
  void SetName(const std::string& name) override;
  void Update() override;
  void SendTCP(int MsgType, const std::string& MsgData, int OnlyToID, int NotToID) override;
  int Receive(int MsgType) override;
  int NewClient() override;
  int ClientDisconnect() override;
  int ID() const override;
  std::string Data() const override;
  std::string GetName(int id) override;
  // The host record's dotted address; "" while there is none.
  std::string HostAddress() override;
};
