/*
 * Holds the one link that the game's network calls go through. The pointer starts at the silent
 * link and is never set to null, so callers of Net need no null check.
 */
#include "net_link.h"

namespace {

// Stands in until the program has a network: nothing goes out and nothing comes in.
class SilentNet : public GameNet {
 public:
  int HostTCP(int) override { return 0; }
  int JoinTCP(const std::string&, int, int, int, float) override { return 0; }
  void SetName(const std::string&) override {}
  void Update() override {}
  void SendTCP(int, const std::string&, int, int) override {}
  int Receive(int) override { return 0; }
  int NewClient() override { return 0; }
  int ClientDisconnect() override { return 0; }
  int ID() const override { return 0; }
  std::string Data() const override { return std::string(); }
  std::string GetName(int) override { return std::string(); }
  std::string HostAddress() override { return std::string(); }
};

SilentNet g_silent;
GameNet* g_net = &g_silent;

}  // namespace

GameNet& Net() { return *g_net; }

// Only the pointer is stored, so an installed link must outlive its use; pass nullptr before
// destroying it.
void SetGameNet(GameNet* net) { g_net = net ? net : &g_silent; }
