// A program of a group for the multi-process test: a host or a joiner over TCP on 127.0.0.1,
// with a liveness of 1 s (ping after 0.2 s).
//   oxnet_peer host <first port to try>
//   oxnet_peer join <host port> <name>
// Standard input, a command a line: "send <type> <only to> <not to> <text>", "quit".
// Standard output, a line per happening: "hosting <port>", "joined <id>", "failed",
// "new <id> <name>", "left <id> <name>", "drop <id> <name>", "msg <type> <from> <text>".
// The library's debug log goes to standard error.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "OxNet_Commands_Basic.h"
#include "clock.h"
#include "debuglog.h"

#if defined(__SANITIZE_ADDRESS__)
#define OXNET_PEER_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OXNET_PEER_LEAK_CHECK 1
#endif
#endif
#ifdef OXNET_PEER_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

std::mutex g_mutex;
std::deque<std::string> g_commands;
std::atomic<bool> g_inputEnded{false};

void Say(const std::string& line) {
  std::cout << line << std::endl;
}

// Commands arrive on their own thread, so that the network is served while none comes.
void ReadCommands() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_commands.push_back(line);
  }
  g_inputEnded = true;
}

bool NextCommand(std::string& line) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_commands.empty()) return false;
  line = g_commands.front();
  g_commands.pop_front();
  return true;
}

// Runs one command; false for "quit".
bool Run(const std::string& line) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  if (word == "quit") return false;
  if (word == "send") {
    int type = 0, only = 0, notTo = 0;
    in >> type >> only >> notTo;
    std::string text;
    std::getline(in >> std::ws, text);
    OxNet_SendTCP(type, text, only, notTo);
  }
  return true;
}

void ReportEvents() {
  while (OxNet_NewClient()) Say("new " + std::to_string(OxNet->ID) + " " + OxNet->Data);
  while (OxNet_ClientLeft()) Say("left " + std::to_string(OxNet->ID) + " " + OxNet->Data);
  while (OxNet_ClientDisconnect()) Say("drop " + std::to_string(OxNet->ID) + " " + OxNet->Data);
  while (OxNet_Receive(5)) Say("msg 5 " + std::to_string(OxNet->ID) + " " + OxNet->Data);
}

}  // namespace

int main(int argc, char** argv) {
  SetDebugLogSink([](const std::string& line) { std::fprintf(stderr, "DebugLog:%s\n", line.c_str()); });
  const std::string role = argc > 1 ? argv[1] : "";
  if (role == "host" && argc == 3) {
    OxNet_SetName("Host");
    OxNet_SetDisconnectTime(1.0f, 0.2f);
    const int first = std::stoi(argv[2]);
    int port = 0;
    for (int p = first; p < first + 100 && port == 0; ++p)
      if (OxNet_HostTCP(p) == 1) port = p;
    if (port == 0) {
      Say("failed");
      return 1;
    }
    Say("hosting " + std::to_string(port));
  } else if (role == "join" && argc == 4) {
    OxNet_SetName(argv[3]);
    if (OxNet_JoinTCP("127.0.0.1", std::stoi(argv[2]), 0, 1, 5.0f) != 1) {
      Say("failed");
      return 1;
    }
    OxNet_SetDisconnectTime(1.0f, 0.2f);
    Say("joined " + std::to_string(OxNetMy->Net_ID));
  } else {
    std::fprintf(stderr, "usage: oxnet_peer host <first port> | join <host port> <name>\n");
    return 2;
  }

  std::thread(ReadCommands).detach();
  for (;;) {
    OxNet_Update();
    ReportEvents();
    std::string line;
    bool go = true;
    while (go && NextCommand(line)) go = Run(line);
    if (!go || g_inputEnded) break;
    Delay(1);
  }
  // The reader thread may still wait on its input: end without unwinding under it. Ending
  // that way skips the leak checker's pass at exit, so a sanitized build makes it here.
  std::cout.flush();
#ifdef OXNET_PEER_LEAK_CHECK
  __lsan_do_leak_check();
#endif
  std::_Exit(0);
}
