/*
 * Defines the library's globals and the life cycle of the one network object behind them.
 * OpenNetworkInterface creates that object and its own client record, and OxNet_ResetModule puts
 * the shared state back to its start values. The constructor fills the table from which
 * GetMsgTypeName labels message types, and the four Debug functions pass a trace line on to
 * OxNetDebugLog only while their global switch is non-zero.
 */
#include "OxNet_Core.h"

#include "OxNet_Counters.h"
#include "OxNet_Pings.h"
#include "debuglog.h"

std::shared_ptr<OrvexNet> OxNet;
OxNetClientPtr OxNetMe, OxNetMy;
OxNetClientPtr OxNetHost;
int OxNetDebugJoin = 0, OxNetDebugHost = 0, OxNetDebugSend = 0, OxNetDebugReceive = 0;
std::string OxNetData;
int OxNetID = 0;

OrvexNet::OrvexNet() {
  const struct {
    int type;
    const char* name;
  } names[] = {
      {-64, "New Client"},    {-63, "Client Left"},       {-62, "Client Kicked"},     {-61, "Client Disconnected"},
      {-60, "New Host"},      {-59, "Ping"},              {-58, "Ping Return"},       {-57, "Ping Route"},
      {-56, "Ping Route Return"}, {-55, "Client Name"},   {-54, "Client Info"},       {-53, "Sync Update"},
      {-52, "First Sync"},    {-51, "All Syncs"},         {-50, "Some New Syncs"},    {-49, "Delete Sync"},
      {-48, "Key Sync"},      {-45, "Time Check"},        {-4, "Public: Disconnect"}, {-3, "Public: New Client"},
      {-2, "Public: New Host"}, {-1, "Public: Left"},
  };
  // Type -64 lands at index 0 and -1 at index 63. Types missing from the table, such as -47, keep
  // an empty name.
  for (const auto& n : names) MsgTypeName[static_cast<size_t>(n.type + 64)] = n.name;
}

int OrvexNet::OpenNetworkInterface() {
  // A repeated call keeps the existing object with its records and settings.
  if (OxNet) return 0;
  OxNet = std::make_shared<OrvexNet>();
  if (!OxNet->Me) {
    // One record is shared by the object's Me and My and by both globals. IsHost compares Me and
    // Host as pointers, so a second record with equal values would not count as the own one.
    OxNetClientPtr own = OxNetClient::Create(0, 0, 0, "", "");
    OxNet->Me = own;
    OxNet->My = own;
    OxNetMe = own;
    OxNetMy = own;
  }
  return 0;
}

std::string OrvexNet::GetMsgTypeName(int MType) const {
  // The range test keeps the index inside the array; a type outside it, say 5, gives "Type 5".
  if (MType >= -64 && MType <= -1) return MsgTypeName[static_cast<size_t>(MType + 64)];
  return "Type " + std::to_string(MType);
}

int OrvexNet::OxNetDebugLog(const std::string& DebugText, const std::string& FunctionName) {
  if (FunctionName.empty())
    DebugLog(DebugText);
  else
    DebugLog("[" + FunctionName + "] " + DebugText);
  return 0;
}

int OrvexNet::DebugJoin(const std::string& DebugText, const std::string& FunctionName) {
  // The switch is tested after the caller has built its text, so callers with costly trace lines
  // test it themselves first, as FixTCPMessage does.
  if (OxNetDebugJoin) OxNetDebugLog(DebugText, FunctionName);
  return 0;
}

int OrvexNet::DebugHost(const std::string& DebugText, const std::string& FunctionName) {
  if (OxNetDebugHost) OxNetDebugLog(DebugText, FunctionName);
  return 0;
}

int OrvexNet::DebugSend(const std::string& DebugText, const std::string& FunctionName) {
  if (OxNetDebugSend) OxNetDebugLog(DebugText, FunctionName);
  return 0;
}

int OrvexNet::DebugReceive(const std::string& DebugText, const std::string& FunctionName) {
  if (OxNetDebugReceive) OxNetDebugLog(DebugText, FunctionName);
  return 0;
}

void OxNet_ResetModule() {
  // The object first: its lists hold the records and messages that the globals share.
  OxNet.reset();
  OxNetMe.reset();
  OxNetMy.reset();
  OxNetHost.reset();
  OxNetList.Clear();
  DorvaliBitBank = std::make_shared<TBank>(4);
  OxNetDebugJoin = OxNetDebugHost = OxNetDebugSend = OxNetDebugReceive = 0;
  OxNetData.clear();
  OxNetID = 0;
  OxNetClient::ClientCount = 0;
  OxNetClient::SortMode = 1;
  FPS::FrameCount = 0;
  FPS::NextSecond = 0;
  FPS::LastFPS = 0;
  OxNetPing::Reset();
}
