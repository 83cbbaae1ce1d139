// The debug log: every line goes to standard output as "DebugLog:" + text + newline,
// flushed at once, so a capturing parent sees it in order.
#pragma once
#include <functional>
#include <string>

void DebugLog(const std::string& text);
// A debugger break; does nothing when no debugger is attached.
void DebugStop();
// Test seam: while set, lines go to the sink instead of standard output.
void SetDebugLogSink(std::function<void(const std::string&)> sink);
