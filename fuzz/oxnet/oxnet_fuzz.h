// What the library's fuzz targets share: a group set up without sockets, the rules that
// every queue must keep, and a stop that the fuzzer reports as a crash.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "OxNet_Commands_Basic.h"

constexpr int kLoopback = 0x7F000001;

// Stops the run when a rule is broken; the fuzzer keeps the input.
inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Sends the library's log lines nowhere (they are still built). Call once per input.
void QuietLog();

// A fresh module with the trace channels on. A host (id 1) with joiners 2 and 3 on
// loopback, or a joiner (id 2) whose list holds the host and joiner 3. No sockets.
void MakeGroup(bool host);
// The same group for a parser, made once and turned into the host or the joiner for each
// input, with every field a parser reads set again. (Making the module afresh for every
// input would cost more than the parsing.)
void UseGroup(bool host);
// Takes back what an input added to that group: queued messages, records past the three.
// An input must free what it took, or the fuzzer runs it again to look for a leak.
void ClearGroup();

// No event type and no internal type without a handler may ever be queued from input.
bool QueuesHoldOnlyAcceptedTypes();
// Messages on the public and the internal list together.
size_t Queued();
