/*
 * Checks the log call from two sides: a forked child shows the exact bytes that reach standard
 * output, and a sink set in this process shows which lines it receives in place of printing. The
 * sink outlives a single call, so the test that sets it also clears it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "debuglog.h"

namespace {

// What a child process writes to standard output when it logs `text` and then ends at
// once, without the exit-time flush of the C library.
std::string ChildOutput(const std::string& text) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    DebugLog(text);
    _exit(0);
  }
  // The parent's copy of the write end has to go before the loop: read reports end of file only
  // once no writer is left.
  close(fds[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return out;
}

TEST(DebugLog, WritesOneFlushedLineToStandardOutput) {
  EXPECT_EQ(ChildOutput("[Join] hello"), "DebugLog:[Join] hello\n");
  EXPECT_EQ(ChildOutput(""), "DebugLog:\n");
  // Explicit lengths keep the embedded zero byte: 9 for the prefix, 4 for the text and 1 for the
  // newline make 14.
  EXPECT_EQ(ChildOutput(std::string("a\xa4\0b", 4)), std::string("DebugLog:a\xa4\0b\n", 14));
}

TEST(DebugLog, SinkTakesTheLinesWhileSet) {
  std::vector<std::string> lines;
  SetDebugLogSink([&](const std::string& t) { lines.push_back(t); });
  testing::internal::CaptureStdout();
  DebugLog("one");
  DebugLog("two");
  const std::string out = testing::internal::GetCapturedStdout();
  SetDebugLogSink(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(out, "");

  testing::internal::CaptureStdout();
  DebugLog("three");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "DebugLog:three\n");
  EXPECT_EQ(lines.size(), 2u);
}

TEST(DebugLog, DebugStopDoesNothingWithoutADebugger) {
  DebugStop();
  SUCCEED();
}

}  // namespace
